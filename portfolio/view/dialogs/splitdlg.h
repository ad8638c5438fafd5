#pragma once
// Stock Split: the ratio, the holding as it stands, and the shares, price, date
// and comment after the split. Choosing a ratio proposes the values after it;
// the user may still change them. Counts have up to six decimals; the counts
// after the split must be more than none.

#include "dialog.h"

class CTickerObj;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;

class CSplitDlg : public CDialog {
    Q_OBJECT
public:
    CSplitDlg(IPrompt* prompt, const CTickerObj& holding, QWidget* parent = nullptr);

    int m_nRatio;
    QString m_strTicker;
    QString m_strCompany;
    double m_dShares = 0.0;
    double m_dPrice = 0.0;
    double m_dCommission = 0.0;
    COleDateTime m_dtPurchase;
    double m_dSharesAfter = 0.0;
    double m_dPriceAfter = 0.0;
    COleDateTime m_dtSplit;
    QString m_strComment;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    void OnRatioChosen(int index);

    double m_dHoldingPrice;
    QComboBox* m_pRatio;
    QLineEdit* m_pTicker;
    QLineEdit* m_pCompany;
    QLineEdit* m_pShares;
    QLineEdit* m_pPrice;
    QLineEdit* m_pCommission;
    QLineEdit* m_pDate;
    QLineEdit* m_pSharesAfter;
    QLineEdit* m_pPriceAfter;
    QLineEdit* m_pSplitDate;
    QPlainTextEdit* m_pComment;
};
