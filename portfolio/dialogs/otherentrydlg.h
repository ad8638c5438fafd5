#pragma once
// Other Entry: interest, a dividend or any other cash entry, with its type,
// ticker, company, amount (of either sign), date and comment.

#include "dialog.h"

class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class COtherEntryDlg : public CDialog {
    Q_OBJECT
public:
    explicit COtherEntryDlg(IPrompt* prompt, QWidget* parent = nullptr);

    int m_nType = 3; // Interest
    QString m_strTicker;
    QString m_strCompany;
    double m_dCash = 0.0;
    COleDateTime m_dtDate;
    QString m_strComment;

protected:
    void DoDataExchange(CDataExchange* pDX) override;

private:
    QComboBox* m_pType;
    QLineEdit* m_pTicker;
    QLineEdit* m_pCompany;
    QLineEdit* m_pCash;
    QLineEdit* m_pDate;
    QPlainTextEdit* m_pComment;
};
