#include "splitdlg.h"

#include "bookkeeping.h"
#include "datefield.h"
#include "dialogform.h"
#include "prompt.h"
#include "saledlg.h"
#include "sharecount.h"
#include "splitratio.h"
#include "tickerobj.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>

CSplitDlg::CSplitDlg(IPrompt* prompt, const CTickerObj& holding, QWidget* parent)
    : CDialog(prompt, parent), m_nRatio(kDefaultSplitRatio), m_dHoldingPrice(holding.m_dPurchasePrice) {
    QStringList ratios;
    for (int i = 0; i < kSplitRatioCount; ++i)
        ratios << SplitRatioText(i);
    CDialogForm form(this, QStringLiteral("Stock Split"));
    m_pRatio = form.AddList(1044, QStringLiteral("Sp&lit"), ratios);
    m_pTicker = form.AddLine(1020, QStringLiteral("&Stock"), false);
    m_pCompany = form.AddCompanyLine(531, QStringLiteral("C&ompany"), false);
    m_pShares = form.AddLine(1015, QStringLiteral("&Number Shares Purchased"), false);
    m_pPrice = form.AddLine(1016, QStringLiteral("&Price per Share"), false);
    m_pCommission = form.AddLine(1017, QStringLiteral("Trade Co&mmission"), false);
    m_pDate = form.AddDateLine(1018, QStringLiteral("Purchase &Date"), false);
    m_pSharesAfter = form.AddLine(1021, QStringLiteral("Number Shares &After Split"));
    m_pPriceAfter = form.AddLine(1022, QStringLiteral("Price per Share A&fter Split"));
    m_pSplitDate = form.AddDateLine(1024, QStringLiteral("Da&te of Split"));
    m_pComment = form.AddText(1013, QStringLiteral("Comm&ent"));
    form.AddButtons();
    connect(m_pRatio, &QComboBox::activated, this, &CSplitDlg::OnRatioChosen);

    m_strTicker = holding.m_strTicker;
    m_strCompany = holding.m_strCompany;
    m_dShares = holding.m_dShares;
    m_dPrice = holding.m_dPurchasePrice;
    m_dCommission = ShownCommission(holding);
    m_dtPurchase = holding.m_dtPurchase;
    m_dSharesAfter = RoundShareCount(holding.m_dShares * 2);
    m_dPriceAfter = holding.m_dPurchasePrice * 0.5;
    m_dtSplit = COleDateTime::GetCurrentTime();
    m_strComment = SplitComment(kDefaultSplitRatio);
}

void CSplitDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_CBIndex(pDX, m_pRatio, m_nRatio);
    DDX_Ticker(pDX, m_pTicker, m_strTicker, CSaleDlg::kMaxTicker);
    DDX_Text(pDX, m_pCompany, m_strCompany);
    DDX_Shares(pDX, m_pShares, m_dShares);
    DDX_Amount(pDX, m_pPrice, m_dPrice);
    DDV_MinMaxDouble(pDX, m_dPrice, 0, CSaleDlg::kMaxAmount);
    DDX_Amount(pDX, m_pCommission, m_dCommission);
    DDV_MinMaxDouble(pDX, m_dCommission, 0, CSaleDlg::kMaxAmount);
    DDX_Text(pDX, m_pDate, m_dtPurchase);
    DDX_Shares(pDX, m_pSharesAfter, m_dSharesAfter);
    DDX_Amount(pDX, m_pPriceAfter, m_dPriceAfter);
    // The price after the split in the range of the prices before it.
    DDV_MinMaxDouble(pDX, m_dPriceAfter, 0, CSaleDlg::kMaxAmount);
    DDX_Text(pDX, m_pSplitDate, m_dtSplit);
    DDX_Text(pDX, m_pComment, m_strComment);
}

void CSplitDlg::OnRatioChosen(int index) {
    // The shown shares, the holding's price: the values as the ratio makes them.
    double shares = m_dShares;
    ParseShareCount(m_pShares->text(), DialogDecimalPoint(), &shares);
    const SplitRatio r = GetSplitRatio(index);
    m_nRatio = index;
    // Proposed to six decimals, as every count ("1 for 3" of 10 shares: 3.333333).
    m_pSharesAfter->setText(FormatShareCount(shares * r.a / r.b, DialogDecimalPoint()));
    m_pPriceAfter->setText(FormatDialogDouble(m_dHoldingPrice * r.b / r.a));
    m_pComment->setPlainText(SplitComment(index));
}

void CSplitDlg::OnOK() {
    if (!UpdateData(true))
        return;
    if (m_dSharesAfter <= 0)
        return RefuseField(GetPrompt(), QStringLiteral("Stock Quantity required."), m_pSharesAfter);
    const QString why = SplitRefusal(
        {m_dShares, m_dPrice, m_dSharesAfter, m_dPriceAfter, m_dtPurchase, m_dtSplit, m_strComment});
    if (!why.isEmpty())
        return RefuseField(GetPrompt(), why, m_pSharesAfter);
    if (!ConfirmDateAfterToday(GetPrompt(), m_dtSplit, m_pSplitDate))
        return;
    EndDialog(IDOK);
}
