#pragma once
// Stock Sale, and Stock Properties on the same form: the holding's ticker,
// company, shares, price per share (the sale shows the last trade under it),
// quantity, commission, purchase date and comment, and for a sale its date (now
// unless changed; Properties has none). The sale edits only the price,
// quantity, commission and sale date; the properties edit every field, and the
// shares and the quantity follow each other there. Counts have up to six
// decimals; a sale of the shown count sells the whole holding.

#include "dialog.h"

class CTickerObj;
class CUserObj;
class QLabel;
class QLineEdit;

class CSaleDlg : public CDialog {
    Q_OBJECT
public:
    enum class Kind { Sale, Properties };
    static constexpr int kMaxTicker = 10;
    static constexpr double kMaxAmount = 9000000;

    // Initial values from the holding.
    CSaleDlg(Kind kind, IPrompt* prompt, const CTickerObj& holding, QWidget* parent = nullptr);
    // The account of the holding: OK refuses a sale it cannot hold.
    void SetAccount(const CUserObj* account) { m_pAccount = account; }

    QString m_strTicker;
    QString m_strCompany;
    double m_dShares = 0.0;
    double m_dPrice = 0.0;
    double m_dQuantity = 0.0;
    double m_dCommission = 0.0;
    COleDateTime m_dtPurchase;
    COleDateTime m_dtSale;
    QString m_strComment;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

private:
    Kind m_kind;
    const CTickerObj& m_holding;
    const CUserObj* m_pAccount = nullptr;
    QLineEdit* m_pTicker;
    QLineEdit* m_pCompany;
    QLineEdit* m_pShares;
    QLineEdit* m_pPrice;
    QLineEdit* m_pQuantity;
    QLineEdit* m_pCommission;
    QLineEdit* m_pDate;
    QLineEdit* m_pSaleDate = nullptr;
    QLineEdit* m_pComment;
    QLabel* m_pLastTrade = nullptr; // the sale's only
};

// The ticker field's check on the way back, and its limit on the way in when the
// text fits it (a longer stored ticker stays whole, so the check can refuse it).
void DDX_Ticker(CDataExchange* pDX, QLineEdit* edit, QString& value, int maxChars);
