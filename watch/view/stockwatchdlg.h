#pragma once
// The Add Stock Watch and Stock Watch Properties dialogs: one watch entry's
// ticker, company, alarm prices, start date, comment and alarm switch. Add
// limits the ticker to 10 characters, wants one, and asks before an entry with
// both alarms below 1.00 keeps its alarm on; Properties checks only the numbers
// and the date.

#include "dialog.h"
#include "oledatetime.h"

class CTickerObj;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

class CStockWatchDlg : public CDialog {
    Q_OBJECT
public:
    enum class Mode { Add, Properties };

    static constexpr int kMaxTickerChars = 10;
    // The price range of the portfolio dialogs.
    static constexpr double kMaxAlarm = 9000000;

    // The values start empty, the alarms at 0, the start date now and the alarm on;
    // Properties then shows the record's values when it opens.
    CStockWatchDlg(Mode mode, CTickerObj& record, IPrompt* prompt, QWidget* parent = nullptr);

    Mode GetMode() const { return m_mode; }

    QString m_strTicker;
    QString m_strCompany;
    double m_dHighAlarm = 0.0;
    double m_dLowAlarm = 0.0;
    COleDateTime m_dtStart;
    QString m_strComment;
    int m_bAlarmDisabled = 0;

protected:
    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    // On success the record takes the values and the dialog closes with OK.
    void OnOK() override;

private:
    Mode m_mode;
    CTickerObj& m_record;
    QLineEdit* m_pTicker;
    QLineEdit* m_pCompany;
    QLineEdit* m_pHighAlarm;
    QLineEdit* m_pLowAlarm;
    QLineEdit* m_pStart;
    QPlainTextEdit* m_pComment;
    QCheckBox* m_pDisable;
};
