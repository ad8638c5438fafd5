#include "saledlg.h"

#include "bookkeeping.h"
#include "dialogform.h"
#include "prompt.h"
#include "tickerobj.h"

#include <QLineEdit>

void DDX_Ticker(CDataExchange* pDX, QLineEdit* edit, QString& value, int maxChars) {
    DDX_Text(pDX, edit, value);
    if (pDX->m_bSaveAndValidate)
        DDV_MaxChars(pDX, value, maxChars);
    else if (value.size() <= maxChars && !edit->isReadOnly())
        edit->setMaxLength(maxChars);
}

CSaleDlg::CSaleDlg(Kind kind, IPrompt* prompt, const CTickerObj& holding, QWidget* parent)
    : CDialog(prompt, parent), m_kind(kind) {
    const bool all = kind == Kind::Properties;
    CDialogForm form(this, QStringLiteral("Stock Sale"));
    m_pTicker = all ? form.AddTickerLine(1020, QStringLiteral("&Stock"))
                    : form.AddLine(1020, QStringLiteral("&Stock"), false);
    m_pCompany = form.AddLine(531, QStringLiteral("C&ompany"), all);
    m_pShares = form.AddLine(1015, QStringLiteral("&Number Shares Purchased"), all);
    m_pPrice = form.AddLine(1016, QStringLiteral("&Price per Share"));
    m_pQuantity = form.AddLine(1019, QStringLiteral("&Quantity"));
    m_pCommission = form.AddLine(1017, QStringLiteral("Trade Co&mmission"));
    m_pDate = form.AddLine(1018, QStringLiteral("Purchase &Date"), all);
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
    m_strComment = holding.m_strComment;
}

void CSaleDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Ticker(pDX, m_pTicker, m_strTicker, kMaxTicker);
    DDX_Text(pDX, m_pCompany, m_strCompany);
    DDX_Text(pDX, m_pShares, m_dShares);
    DDX_Text(pDX, m_pPrice, m_dPrice);
    DDV_MinMaxDouble(pDX, m_dPrice, 0, kMaxAmount);
    DDX_Text(pDX, m_pQuantity, m_dQuantity);
    DDV_MinMaxDouble(pDX, m_dQuantity, m_kind == Kind::Properties ? 1 : 0, kMaxAmount);
    DDX_Text(pDX, m_pCommission, m_dCommission);
    DDV_MinMaxDouble(pDX, m_dCommission, 0, kMaxAmount);
    DDX_Text(pDX, m_pDate, m_dtPurchase);
    DDX_Text(pDX, m_pComment, m_strComment);
}

void CSaleDlg::OnOK() {
    if (!UpdateData(true))
        return;
    if (m_kind == Kind::Sale) {
        if (m_strTicker.isEmpty())
            return RefuseField(GetPrompt(), QStringLiteral("Stock symbol required."), m_pTicker);
        if (m_dQuantity > m_dShares)
            return RefuseField(GetPrompt(), QStringLiteral("Unable to sell more share than you have."),
                               m_pQuantity);
    }
    EndDialog(IDOK);
}
