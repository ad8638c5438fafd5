#pragma once
// Stock Purchase: the ticker, company, shares (up to six decimals), price (a
// decimal, "$1,234.50", or a fraction such as "10 3/8"), commission, date and
// comment of one purchase, with the ticker's last trade under the price when the
// portfolio (or a dropped record) knows one. Records
// dropped onto a portfolio come through it pre-filled, with "Cancel All" when
// more than one was dropped.

#include "dialog.h"

class CTickerObj;
class CUserObj;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CPurchaseDlg : public CDialog {
    Q_OBJECT
public:
    static constexpr int IDCANCELALL = 3;
    static constexpr double kDefaultCommission = 9.99;
    // The price and commission range, that of the sale dialog.
    static constexpr double kMaxAmount = 9000000;

    // commissionSetting: the "Commission" setting; a non-empty one replaces the default.
    CPurchaseDlg(IPrompt* prompt, const QString& commissionSetting, QWidget* parent = nullptr);

    // The fields of a dropped record: its ticker, current price, comment and company.
    void PreFill(CTickerObj& record);
    void OfferCancelAll(bool offer) { m_bCancelAll = offer; }
    // The account the purchase goes into: OK refuses a purchase it cannot hold.
    void SetAccount(const CUserObj* account) { m_pAccount = account; }

    // IDOK, IDCANCEL or IDCANCELALL.
    int DoModal() override;
    // After OK: writes the purchase into record.
    void WriteTo(CTickerObj& record) const;
    // The note under the price: the typed ticker's last trade, hidden when none is known.
    void ShowLastTrade();

    QString m_strTicker;
    QString m_strCompany;
    double m_dShares = 0.0; // up to six decimals
    QString m_strPrice;
    double m_dPrice = 0.0; // read from m_strPrice on OK
    double m_dCommission = kDefaultCommission;
    COleDateTime m_dtPurchase;
    QString m_strComment;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    void OnCancelAll();

    QString m_strCommissionSetting;
    bool m_bCancelAll = false;
    const CUserObj* m_pAccount = nullptr;
    QLineEdit* m_pTicker;
    QLineEdit* m_pCompany;
    QLineEdit* m_pShares;
    QLineEdit* m_pPrice;
    QLineEdit* m_pCommission;
    QLineEdit* m_pDate;
    QPlainTextEdit* m_pComment;
    QPushButton* m_pCancelAll;
    QLabel* m_pLastTrade;
    QFormLayout* m_pForm;
    const CTickerObj* m_pPrefilled = nullptr; // a dropped record, whose last trade it carries
};
