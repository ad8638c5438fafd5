#include "portfoliopropsdlg.h"

#include "bookkeeping.h"
#include "dialogform.h"
#include "prompt.h"

#include <QLineEdit>

CPortfolioPropsDlg::CPortfolioPropsDlg(IPrompt* prompt, const QString& name, double cash, QWidget* parent)
    : CDialog(prompt, parent), m_strName(name), m_dCash(cash) {
    CDialogForm form(this, QStringLiteral("Portfolio Properties"));
    m_pName = form.AddLine(1010, QStringLiteral("&Name"), false);
    m_pCash = form.AddLine(1012, QStringLiteral("&Cash"));
    form.AddButtons();
}

void CPortfolioPropsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, m_pName, m_strName);
    DDX_Amount(pDX, m_pCash, m_dCash);
}

void CPortfolioPropsDlg::OnOK() {
    if (!UpdateData(true))
        return;
    const QString why = CashRefusal(m_dCash);
    if (!why.isEmpty())
        return RefuseField(GetPrompt(), why, m_pCash);
    EndDialog(IDOK);
}
