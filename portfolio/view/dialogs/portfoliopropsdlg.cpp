#include "portfoliopropsdlg.h"

#include "bookkeeping.h"
#include "dialogform.h"
#include "prompt.h"
#include "settingkeys.h"

#include <QLineEdit>

CPortfolioPropsDlg::CPortfolioPropsDlg(IPrompt* prompt, const QString& name, double cash,
                                       const QString& benchmark, QWidget* parent)
    : CDialog(prompt, parent), m_strName(name), m_dCash(cash),
      m_strBenchmark(benchmark.isEmpty() ? DefaultText(Setting::kBenchmark) : benchmark) {
    CDialogForm form(this, QStringLiteral("Portfolio Properties"));
    m_pName = form.AddLine(1010, QStringLiteral("&Name"), false);
    m_pCash = form.AddLine(1012, QStringLiteral("&Cash"));
    m_pBenchmark = form.AddTickerLine(1014, QStringLiteral("&Benchmark"));
    m_pBenchmark->setToolTip(
        QStringLiteral("The ticker the Performance window compares this portfolio with"));
    form.AddButtons();
}

void CPortfolioPropsDlg::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, m_pName, m_strName);
    DDX_Amount(pDX, m_pCash, m_dCash);
    DDX_Text(pDX, m_pBenchmark, m_strBenchmark);
}

void CPortfolioPropsDlg::OnOK() {
    if (!UpdateData(true))
        return;
    const QString why = CashRefusal(m_dCash);
    if (!why.isEmpty())
        return RefuseField(GetPrompt(), why, m_pCash);
    m_strBenchmark = m_strBenchmark.trimmed().toUpper();
    if (m_strBenchmark.isEmpty())
        m_strBenchmark = DefaultText(Setting::kBenchmark);
    EndDialog(IDOK);
}
