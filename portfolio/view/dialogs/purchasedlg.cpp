#include "purchasedlg.h"

#include "bookkeeping.h"
#include "datefield.h"
#include "dialogform.h"
#include "priceparse.h"
#include "prompt.h"
#include "tickerobj.h"
#include "userobj.h"

#include "numberformat.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

CPurchaseDlg::CPurchaseDlg(IPrompt* prompt, const QString& commissionSetting, QWidget* parent)
    : CDialog(prompt, parent), m_dtPurchase(COleDateTime::GetCurrentTime()),
      m_strCommissionSetting(commissionSetting) {
    CDialogForm form(this, QStringLiteral("Stock Purchase"));
    m_pTicker = form.AddTickerLine(1014, QStringLiteral("Stock &Ticker Purchased"));
    m_pCompany = form.AddCompanyLine(531, QStringLiteral("C&ompany"));
    m_pShares = form.AddLine(1015, QStringLiteral("&Number Shares Purchased"));
    m_pPrice = form.AddLine(1016, QStringLiteral("&Price per Share"));
    m_pLastTrade = form.AddNoteUnder(m_pPrice, QStringLiteral("LastTrade"));
    m_pForm = form.Form();
    m_pCommission = form.AddLine(1017, QStringLiteral("Trade Co&mmission"));
    m_pDate = form.AddDateLine(1018, QStringLiteral("Purchase &Date"));
    m_pComment = form.AddText(1013, QStringLiteral("Comm&ent"));
    form.AddButtons();
    m_pCancelAll = form.AddButton(IDCANCELALL, QStringLiteral("Cancel &All"));
    m_pCancelAll->hide();
    connect(m_pCancelAll, &QPushButton::clicked, this, &CPurchaseDlg::OnCancelAll);
    connect(m_pTicker, &QLineEdit::textChanged, this, &CPurchaseDlg::ShowLastTrade);
}

void CPurchaseDlg::ShowLastTrade() {
    // The last trade of the ticker typed, from this portfolio's holding of it or the dropped record.
    const QString ticker = m_pTicker->text().trimmed();
    QString note;
    if (m_pAccount && !ticker.isEmpty()) {
        for (const auto& h : m_pAccount->m_holdings) {
            if (h->m_strTicker.compare(ticker, Qt::CaseInsensitive) == 0 && !LastTradeNote(*h).isEmpty()) {
                note = LastTradeNote(*h);
                break;
            }
        }
    }
    if (note.isEmpty() && m_pPrefilled && m_pPrefilled->m_strTicker.compare(ticker, Qt::CaseInsensitive) == 0)
        note = LastTradeNote(*m_pPrefilled);
    m_pLastTrade->setText(note);
    m_pForm->setRowVisible(m_pLastTrade, !note.isEmpty());
}

void CPurchaseDlg::PreFill(CTickerObj& record) {
    m_strTicker = record.m_strTicker;
    m_strPrice = record.FormatLastTrade();
    m_strComment = record.m_strComment;
    m_strCompany = record.m_strCompany;
    m_pPrefilled = &record;
}

int CPurchaseDlg::DoModal() {
    const int result = exec();
    if (result == IDCANCELALL)
        return IDCANCELALL;
    return result == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CPurchaseDlg::OnInitDialog() {
    m_pCancelAll->setVisible(m_bCancelAll);
    ShowLastTrade();
    if (!m_strCommissionSetting.isEmpty())
        m_dCommission = CAtof(m_strCommissionSetting, CNumberFormat::DecimalPoint());
    return CDialog::OnInitDialog();
}

void CPurchaseDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, m_pTicker, m_strTicker);
    DDX_Text(pDX, m_pCompany, m_strCompany);
    DDX_Shares(pDX, m_pShares, m_dShares);
    DDX_Text(pDX, m_pPrice, m_strPrice);
    DDX_Amount(pDX, m_pCommission, m_dCommission);
    DDV_MinMaxDouble(pDX, m_dCommission, 0, kMaxAmount);
    DDX_Text(pDX, m_pDate, m_dtPurchase);
    DDX_Text(pDX, m_pComment, m_strComment);
}

void CPurchaseDlg::OnOK() {
    if (!UpdateData(true))
        return;
    // Fractions of a share are bought too; none or fewer than none is no purchase.
    if (m_dShares <= 0)
        return RefuseField(GetPrompt(), QStringLiteral("Stock Quantity required."), m_pShares);
    if (m_strTicker.isEmpty())
        return RefuseField(GetPrompt(), QStringLiteral("Stock symbol required."), m_pTicker);
    // A text no quote source knows would be booked as a holding that never gets a price.
    if (const QString why = OptionalTickerRefusal(m_strTicker); !why.isEmpty())
        return RefuseField(GetPrompt(), why, m_pTicker);
    if (m_strPrice.isEmpty())
        return RefuseField(GetPrompt(), QStringLiteral("Stock Purchase Price required."), m_pPrice);
    // The price field is checked as the framework checks the others: its message,
    // the field focused with its text selected.
    const bool ok = ExchangeData(GetPrompt(), true, [this](CDataExchange* pDX) {
        pDX->PrepareCtrl(m_pPrice);
        const std::optional<double> price = ParsePrice(m_strPrice, DialogDecimalPoint());
        if (!price)
            pDX->Fail(QStringLiteral("Please enter a number."));
        DDV_MinMaxDouble(pDX, *price, 0, kMaxAmount);
        m_dPrice = *price;
    });
    if (!ok)
        return;
    if (m_pAccount) {
        CTickerObj purchase;
        WriteTo(purchase);
        const QString why = PurchaseRefusal(*m_pAccount, purchase);
        if (!why.isEmpty())
            return RefuseField(GetPrompt(), why, m_pShares);
    }
    if (!ConfirmDateAfterToday(GetPrompt(), m_dtPurchase, m_pDate))
        return;
    EndDialog(IDOK);
}

void CPurchaseDlg::OnCancelAll() {
    done(IDCANCELALL);
}

void CPurchaseDlg::WriteTo(CTickerObj& record) const {
    record.m_strComment = m_strComment;
    record.m_strCompany = m_strCompany;
    record.m_strTicker = m_strTicker;
    record.m_dShares = m_dShares;
    record.m_dPurchasePrice = m_dPrice;
    record.m_dCommission = m_dCommission;
    record.m_dtPurchase = m_dtPurchase;
}
