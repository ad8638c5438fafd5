#pragma once
// Other Entry: interest, a dividend or any other cash entry, with its type,
// ticker, company, amount (of either sign), date and comment.

#include "dialog.h"

class CUserObj;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class COtherEntryDlg : public CDialog {
    Q_OBJECT
public:
    explicit COtherEntryDlg(IPrompt* prompt, QWidget* parent = nullptr);
    // The account the entry goes into: OK refuses an amount it cannot hold.
    void SetAccount(const CUserObj* account) { m_pAccount = account; }

    int m_nType = 3; // Interest
    QString m_strTicker;
    QString m_strCompany;
    double m_dCash = 0.0;
    COleDateTime m_dtDate;
    QString m_strComment;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    const CUserObj* m_pAccount = nullptr;
    QComboBox* m_pType;
    QLineEdit* m_pTicker;
    QLineEdit* m_pCompany;
    QLineEdit* m_pCash;
    QLineEdit* m_pDate;
    QPlainTextEdit* m_pComment;
};
