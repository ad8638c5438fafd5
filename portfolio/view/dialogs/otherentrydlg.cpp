#include "otherentrydlg.h"

#include "bookkeeping.h"
#include "datefield.h"
#include "dialogform.h"
#include "entrytypes.h"
#include "prompt.h"
#include "tickerobj.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

COtherEntryDlg::COtherEntryDlg(IPrompt* prompt, QWidget* parent)
    : CDialog(prompt, parent), m_dtDate(COleDateTime::GetCurrentTime()) {
    QStringList types;
    for (const EntryType& t : EntryTypes()) // the list's index is the stored code
        types << t.name;
    CDialogForm form(this, QStringLiteral("Other Entry"));
    m_pType = form.AddList(1023, QStringLiteral("Entry &Type"), types);
    m_pTicker = form.AddTickerLine(1014, QStringLiteral("Stock Tic&ker"));
    m_pCompany = form.AddCompanyLine(531, QStringLiteral("C&ompany"));
    m_pCash = form.AddLine(1012, QStringLiteral("&Cash"));
    m_pDate = form.AddDateLine(1049, QStringLiteral("&Date"));
    m_pComment = form.AddText(1013, QStringLiteral("Comm&ent"));
    form.AddButtons();
}

void COtherEntryDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_CBIndex(pDX, m_pType, m_nType);
    DDX_Text(pDX, m_pTicker, m_strTicker);
    DDX_Text(pDX, m_pCompany, m_strCompany);
    DDX_Amount(pDX, m_pCash, m_dCash);
    DDX_Text(pDX, m_pDate, m_dtDate);
    DDX_Text(pDX, m_pComment, m_strComment);
}

void COtherEntryDlg::OnOK() {
    if (!UpdateData(true))
        return;
    if (const QString why = OptionalTickerRefusal(m_strTicker); !why.isEmpty())
        return RefuseField(GetPrompt(), why, m_pTicker);
    if (m_pAccount) {
        const QString why = OtherEntryRefusal(
            *m_pAccount, {m_nType, m_strTicker, m_strCompany, m_dCash, m_dtDate, m_strComment});
        if (!why.isEmpty())
            return RefuseField(GetPrompt(), why, m_pCash);
    }
    if (!ConfirmDateAfterToday(GetPrompt(), m_dtDate, m_pDate))
        return;
    EndDialog(IDOK);
}
