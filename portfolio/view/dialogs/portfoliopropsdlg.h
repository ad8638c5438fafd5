#pragma once
// Portfolio Properties: the portfolio's name (shown only) and its cash.

#include "dialog.h"

class QLineEdit;

class CPortfolioPropsDlg : public CDialog {
    Q_OBJECT
public:
    CPortfolioPropsDlg(IPrompt* prompt, const QString& name, double cash, QWidget* parent = nullptr);

    QString m_strName;
    double m_dCash;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    QLineEdit* m_pName;
    QLineEdit* m_pCash;
};
