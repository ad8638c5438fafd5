#pragma once
// Portfolio Properties: the portfolio's name (shown only), its cash and the benchmark its
// Performance window compares it with (kept in the settings, not in the file).

#include "dialog.h"

class QLineEdit;

class CPortfolioPropsDlg : public CDialog {
    Q_OBJECT
public:
    CPortfolioPropsDlg(IPrompt* prompt, const QString& name, double cash,
                       const QString& benchmark = QString(), QWidget* parent = nullptr);

    QString m_strName;
    double m_dCash;
    QString m_strBenchmark;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    QLineEdit* m_pName;
    QLineEdit* m_pCash;
    QLineEdit* m_pBenchmark;
};
