#include "stockwatchdlg.h"

#include "bookkeeping.h"
#include "dialogform.h"
#include "prompt.h"
#include "tickerobj.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>

CStockWatchDlg::CStockWatchDlg(Mode mode, CTickerObj& record, IPrompt* prompt, QWidget* parent)
    : CDialog(prompt, parent), m_dtStart(COleDateTime::GetCurrentTime()), m_mode(mode), m_record(record) {
    CDialogForm form(this, mode == Mode::Add ? QStringLiteral("Add Stock Watch")
                                             : QStringLiteral("Stock Watch Properties"));
    m_pTicker = form.AddTickerLine(1014, QStringLiteral("Stock &Ticker"));
    m_pCompany = form.AddCompanyLine(531, QStringLiteral("C&ompany"));
    m_pHighAlarm = form.AddLine(1015, QStringLiteral("&High Alarm"));
    m_pLowAlarm = form.AddLine(1016, QStringLiteral("&Low Alarm"));
    m_pStart = form.AddDateLine(1017, QStringLiteral("Start Date"));
    m_pComment = form.AddText(1013, QStringLiteral("Co&mment"));
    m_pComment->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_pDisable = new QCheckBox(QStringLiteral("&Disable Alarm"), this);
    m_pDisable->setObjectName(QStringLiteral("1019"));
    form.Form()->addRow(QString(), m_pDisable);
    form.AddButtons();
    m_pHighAlarm->setAlignment(Qt::AlignRight);
    m_pLowAlarm->setAlignment(Qt::AlignRight);
    m_pStart->setEnabled(false); // shown only
}

bool CStockWatchDlg::OnInitDialog() {
    if (m_mode == Mode::Properties) {
        m_strTicker = m_record.m_strTicker;
        m_strCompany = m_record.m_strCompany;
        m_dHighAlarm = m_record.m_dHighAlarm;
        m_dLowAlarm = m_record.m_dLowAlarm;
        m_dtStart = m_record.m_dtStart;
        m_strComment = m_record.m_strComment;
        m_bAlarmDisabled = m_record.m_bAlarmDisabled;
    }
    return CDialog::OnInitDialog();
}

void CStockWatchDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, m_pTicker, m_strTicker);
    if (m_mode == Mode::Add)
        DDV_MaxChars(pDX, m_strTicker, kMaxTickerChars);
    DDX_Text(pDX, m_pCompany, m_strCompany);
    // Prices as people type them; none below nothing.
    DDX_Amount(pDX, m_pHighAlarm, m_dHighAlarm);
    DDV_MinMaxDouble(pDX, m_dHighAlarm, 0, kMaxAlarm);
    DDX_Amount(pDX, m_pLowAlarm, m_dLowAlarm);
    DDV_MinMaxDouble(pDX, m_dLowAlarm, 0, kMaxAlarm);
    DDX_Text(pDX, m_pStart, m_dtStart);
    DDX_Text(pDX, m_pComment, m_strComment);
    DDX_Check(pDX, m_pDisable, m_bAlarmDisabled);
}

void CStockWatchDlg::OnOK() {
    // Checked values land in the members only; the record changes on success.
    if (!UpdateData(true))
        return;
    if (m_mode == Mode::Add) {
        if (m_strTicker.isEmpty())
            return RefuseField(GetPrompt(), QStringLiteral("Stock symbol required."), m_pTicker);
        if (const QString why = OptionalTickerRefusal(m_strTicker); !why.isEmpty())
            return RefuseField(GetPrompt(), why, m_pTicker);
        if (m_dHighAlarm < 1.00 && m_dLowAlarm < 1.00) {
            if (GetPrompt()->MessageBox(QStringLiteral("Alarms values are zero.\nAlarm will be disabled."),
                                        MB_OKCANCEL | MB_ICONINFORMATION) != IDOK)
                return;
            m_bAlarmDisabled = 1;
        }
    }
    m_record.m_strTicker = m_strTicker;
    m_record.m_strComment = m_strComment;
    m_record.m_dHighAlarm = m_dHighAlarm;
    m_record.m_dLowAlarm = m_dLowAlarm;
    m_record.m_dtStart = m_dtStart;
    m_record.m_strCompany = m_strCompany;
    m_record.m_bAlarmDisabled = m_bAlarmDisabled;
    EndDialog(IDOK);
}
