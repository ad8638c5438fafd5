#pragma once
// The New Portfolio dialog (a name and the starting cash) and the New Stock Watch
// dialog (a name only). OK with an empty name says "Name required." and keeps the
// dialog open with the focus on the name.

#include "dialog.h"

class QLineEdit;

class CNewDocDlg : public CDialog {
    Q_OBJECT
public:
    enum class Kind { Portfolio, StockWatch };

    static constexpr double kMinCash = 0.0;
    static constexpr double kMaxCash = 50000000.0;

    CNewDocDlg(Kind kind, IPrompt* prompt, QWidget* parent = nullptr);

    QString m_strName;
    double m_dCash = 2000.99;

    QLineEdit* NameEdit() const { return m_pName; }
    QLineEdit* CashEdit() const { return m_pCash; }

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    Kind m_kind;
    QLineEdit* m_pName;
    QLineEdit* m_pCash = nullptr;
};
