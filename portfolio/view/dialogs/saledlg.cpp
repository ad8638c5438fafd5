#include "saledlg.h"

#include "bookkeeping.h"
#include "datefield.h"
#include "dialogform.h"
#include "prompt.h"
#include "sharecount.h"
#include "tickerobj.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>

void DDX_Ticker(CDataExchange* pDX, QLineEdit* edit, QString& value, int maxChars) {
    DDX_Text(pDX, edit, value);
    if (pDX->m_bSaveAndValidate)
        DDV_MaxChars(pDX, value, maxChars);
    else if (value.size() <= maxChars && !edit->isReadOnly())
        edit->setMaxLength(maxChars);
}

CSaleDlg::CSaleDlg(Kind kind, IPrompt* prompt, const CTickerObj& holding, QWidget* parent)
    : CDialog(prompt, parent), m_kind(kind), m_holding(holding) {
    const bool all = kind == Kind::Properties;
    CDialogForm form(this, QStringLiteral("Stock Sale"));
    m_pTicker = all ? form.AddTickerLine(1020, QStringLiteral("&Stock"))
                    : form.AddLine(1020, QStringLiteral("&Stock"), false);
    m_pCompany = form.AddCompanyLine(531, QStringLiteral("C&ompany"), all);
    m_pShares = form.AddLine(1015, QStringLiteral("&Number Shares Purchased"), all);
    m_pPrice = form.AddLine(1016, QStringLiteral("&Price per Share"));
    // What the market says, beside the price the holding was bought at.
    if (!all) {
        m_pLastTrade = form.AddNoteUnder(m_pPrice, QStringLiteral("LastTrade"));
        m_pLastTrade->setText(LastTradeNote(holding));
        form.Form()->setRowVisible(m_pLastTrade, !m_pLastTrade->text().isEmpty());
    }
    m_pQuantity = form.AddLine(1019, QStringLiteral("&Quantity"));
    m_pCommission = form.AddLine(1017, QStringLiteral("Trade Co&mmission"));
    m_pDate = form.AddDateLine(1018, QStringLiteral("Purchase &Date"), all);
    if (!all)
        m_pSaleDate = form.AddDateLine(1025, QStringLiteral("S&ale Date"));
    m_pComment = form.AddLine(1013, QStringLiteral("Comm&ent"), all);
    form.AddButtons();
    if (all) {
        // One number of shares, shown twice.
        connect(m_pShares, &QLineEdit::textEdited, m_pQuantity, &QLineEdit::setText);
        connect(m_pQuantity, &QLineEdit::textEdited, m_pShares, &QLineEdit::setText);
    }

    m_strTicker = holding.m_strTicker;
    m_strCompany = holding.m_strCompany;
    m_dShares = holding.m_dShares;
    m_dPrice = holding.m_dPurchasePrice;
    m_dQuantity = holding.m_dShares;
    m_dCommission = ShownCommission(holding);
    m_dtPurchase = holding.m_dtPurchase;
    m_dtSale = COleDateTime::GetCurrentTime();
    m_strComment = holding.m_strComment;
}

void CSaleDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Ticker(pDX, m_pTicker, m_strTicker, kMaxTicker);
    DDX_Text(pDX, m_pCompany, m_strCompany);
    DDX_Shares(pDX, m_pShares, m_dShares);
    DDX_Amount(pDX, m_pPrice, m_dPrice);
    DDV_MinMaxDouble(pDX, m_dPrice, 0, kMaxAmount);
    DDX_Shares(pDX, m_pQuantity, m_dQuantity);
    // A fraction of a share is a holding too: the properties want more than none
    // (checked on OK), no longer a whole one.
    DDV_MinMaxDouble(pDX, m_dQuantity, 0, kMaxAmount);
    DDX_Amount(pDX, m_pCommission, m_dCommission);
    DDV_MinMaxDouble(pDX, m_dCommission, 0, kMaxAmount);
    DDX_Text(pDX, m_pDate, m_dtPurchase);
    if (m_pSaleDate)
        DDX_Text(pDX, m_pSaleDate, m_dtSale);
    DDX_Text(pDX, m_pComment, m_strComment);
}

void CSaleDlg::OnOK() {
    if (!UpdateData(true))
        return;
    if (m_strTicker.isEmpty())
        return RefuseField(GetPrompt(), QStringLiteral("Stock symbol required."), m_pTicker);
    if (m_kind == Kind::Sale) {
        // The count as shown (six decimals) is the whole holding, whatever digits the
        // sums that made it left beyond them.
        if (SameShareCount(m_dQuantity, m_dShares))
            m_dQuantity = m_dShares;
        else if (m_dQuantity > m_dShares)
            return RefuseField(GetPrompt(), QStringLiteral("Unable to sell more share than you have."),
                               m_pQuantity);
        if (m_pAccount) {
            const SaleValues sale{m_dQuantity, m_dPrice, m_dCommission, m_dtSale};
            if (const QString why = SaleDateRefusal(*m_pAccount, m_holding, sale); !why.isEmpty())
                return RefuseField(GetPrompt(), why, m_pSaleDate);
            if (const QString why = SaleRefusal(*m_pAccount, m_holding, sale); !why.isEmpty())
                return RefuseField(GetPrompt(), why, m_pPrice);
        }
        if (!ConfirmDateAfterToday(GetPrompt(), m_dtSale, m_pSaleDate))
            return;
    } else {
        if (m_dShares <= 0)
            return RefuseField(GetPrompt(), QStringLiteral("Stock Quantity required."), m_pShares);
        const QString why = HoldingRefusal(
            {m_strTicker, m_strCompany, m_dShares, m_dPrice, m_dCommission, m_dtPurchase, m_strComment});
        if (!why.isEmpty())
            return RefuseField(GetPrompt(), why, m_pPrice);
        if (!ConfirmDateAfterToday(GetPrompt(), m_dtPurchase, m_pDate))
            return;
    }
    EndDialog(IDOK);
}
