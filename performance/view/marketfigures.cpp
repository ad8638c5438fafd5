/*
 * Shows the portfolio's, benchmark's and risk figures as captioned buttons in group boxes. One
 * table of rows drives it: the constructor makes a label and a button for each row and records
 * them in m_cells, and SetAnalysis looks up each button's new text by the row's key. The same key
 * goes out with ExplainRequested on a click, and Value and Rows read from m_cells too. A new
 * figure therefore needs both a table row and a text under the same key in SetAnalysis.
 */
#include "marketfigures.h"

#include "numberformat.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QToolButton>

namespace performance {
namespace {

// The key ties a row to its text in SetAnalysis, to the button's object name and to the
// explanation asked for. Rows of one group must stand together in the table, because the
// constructor starts a new box whenever the group changes.
struct MarketFigureRow {
    const char* group;
    const char* caption;
    const char* key;
};

// One row a figure, in groups: the portfolio beside the benchmark and the risk (the holdings' own
// returns are the summary's, above).
const MarketFigureRow kMarketRows[] = {
    {"Portfolio (with cash)", "TTWROR", "portfolio.ttwror"},
    {"Portfolio (with cash)", "TTWROR per year", "portfolio.ttwror_annualised"},
    {"Portfolio (with cash)", "IRR", "portfolio.irr"},
    {"Portfolio (with cash)", "IRR per year", "portfolio.irr_annualised"},
    {"Portfolio (with cash)", "Value at start", "portfolio.value_start"},
    {"Portfolio (with cash)", "Value at end", "portfolio.value_end"},
    {"Portfolio (with cash)", "Deposits", "portfolio.deposits"},
    {"Portfolio (with cash)", "Withdrawals", "portfolio.withdrawals"},
    {"Benchmark", "Return", "benchmark.ttwror"},
    {"Benchmark", "Return per year", "benchmark.ttwror_annualised"},
    {"Benchmark", "Same money: value", "benchmark.same_money_value"},
    {"Benchmark", "Same money: IRR", "benchmark.same_money_irr"},
    {"Risk and income", "Volatility (per year)", "risk.volatility"},
    {"Risk and income", "Largest drawdown", "risk.max_drawdown"},
    {"Risk and income", "Income, 12 months", "income.trailing_12m"},
};

// Takes a ratio: 0.1234 becomes 12.34 with the sign after it. A missing value is shown as the text
// in none, which lets the caller say why.
QString marketPercent(const std::optional<double>& v, const char* none) {
    return v ? CNumberFormat::Fixed2(*v * 100.0) + QStringLiteral(" %") : QString::fromLatin1(none);
}

constexpr const char* kOnlyOverAYear = "periods over a year only";

} // namespace
} // namespace performance

CMarketFigures::CMarketFigures(QWidget* parent) : QWidget(parent) {
    // The portfolio's box on the left, the benchmark's and the risk's stacked beside it: narrow
    // enough for a small screen, low enough for the window's lower half.
    auto* boxes = new QGridLayout(this);
    boxes->setContentsMargins(0, 0, 0, 0);
    QString group;
    QGridLayout* grid = nullptr;
    int boxCount = 0;
    for (const performance::MarketFigureRow& r : performance::kMarketRows) {
        // The first row always gets here, since group starts empty and grid is null until a box is
        // made.
        if (group != QLatin1String(r.group)) {
            group = QLatin1String(r.group);
            auto* box = new QGroupBox(group, this);
            grid = new QGridLayout(box);
            grid->setVerticalSpacing(0);
            // The first box spans two rows on the left; the second and third go to rows 0 and 1 of
            // the right column. A fourth group would land in row 2, which is kept as stretch
            // below.
            if (boxCount == 0)
                boxes->addWidget(box, 0, 0, 2, 1, Qt::AlignTop);
            else
                boxes->addWidget(box, boxCount - 1, 1, Qt::AlignTop);
            ++boxCount;
        }
        auto* label = new QLabel(QLatin1String(r.caption) + u':', this);
        auto* value = new QToolButton(this);
        value->setAutoRaise(true);
        value->setObjectName(QLatin1String(r.key));
        value->setToolTip(QStringLiteral("How this figure was reached"));
        label->setBuddy(value);
        // Read once, before the label is added and the count grows, so that caption and value
        // share a row.
        const int at = grid->rowCount();
        // Adding to the box's layout makes the box the parent of both widgets in place of this.
        // SetAnalysis relies on that when it finds the box from a button.
        grid->addWidget(label, at, 0);
        grid->addWidget(value, at, 1, Qt::AlignRight);
        const QString key = QLatin1String(r.key);
        // The key is captured by value, since the loop's variables are gone when a click comes.
        connect(value, &QToolButton::clicked, this, [this, key] { emit ExplainRequested(key); });
        m_cells.append({group, QLatin1String(r.caption), key, label, value});
    }
    // An empty third column and row take the spare room, so the boxes stay together at the top
    // left.
    boxes->setColumnStretch(2, 1);
    boxes->setRowStretch(2, 1);
}

QToolButton* CMarketFigures::Value(const QString& key) const {
    for (const Cell& c : m_cells) {
        if (c.key == key)
            return c.value;
    }
    return nullptr;
}

// Values are read from the buttons, so the rows match the screen; they are empty until SetAnalysis
// has run. The group is the table's own name, without the symbol that the benchmark box's title
// carries.
QList<QStringList> CMarketFigures::Rows() const {
    QList<QStringList> out;
    for (const Cell& c : m_cells)
        out << QStringList{c.group, c.caption, c.key, c.value->text()};
    return out;
}

// May be called again for each new analysis: the widgets stay and only their texts change.
void CMarketFigures::SetAnalysis(const PerformanceAnalysis& a) {
    const BenchmarkFigures& b = a.benchmark;
    const RiskFigures& risk = a.risk;
    const PortfolioViewFigures& p = a.portfolio;
    const QLocale english(QLocale::English);
    const auto day = [&](const QDate& d) { return english.toString(d, QStringLiteral("d MMM yyyy")); };
    // Both end days count: 1 January to 31 December 2023 is 364 days apart plus 1, so 365 and not
    // over a year. One day more makes it so, as does a whole leap year with its 366 days.
    const bool overAYear = a.report.from.daysTo(a.report.to) + 1 > 365;
    // A yearly rate that is none for a short period says why.
    const auto yearly = [&](const std::optional<double>& r) {
        return performance::marketPercent(r, overAYear ? "none" : performance::kOnlyOverAYear);
    };
    // The same values the explanations give (explain.cpp reads them from the same structs); made
    // here without them, which would cost a period change a tenth of its time.
    const QHash<QString, QString> texts{
        {QStringLiteral("portfolio.ttwror"), performance::marketPercent(p.rates.ttwror, "")},
        {QStringLiteral("portfolio.ttwror_annualised"), yearly(p.rates.ttwrorAnnualised)},
        {QStringLiteral("portfolio.irr"), performance::marketPercent(p.rates.irr, "none")},
        {QStringLiteral("portfolio.irr_annualised"), yearly(p.rates.irrAnnualised)},
        {QStringLiteral("portfolio.value_start"), CNumberFormat::Dollars(p.valueStart)},
        {QStringLiteral("portfolio.value_end"), CNumberFormat::Dollars(p.valueEnd)},
        {QStringLiteral("portfolio.deposits"), CNumberFormat::Dollars(p.deposits)},
        {QStringLiteral("portfolio.withdrawals"), CNumberFormat::Dollars(p.withdrawals)},
        {QStringLiteral("benchmark.ttwror"), performance::marketPercent(b.ttwror, "none")},
        {QStringLiteral("benchmark.ttwror_annualised"),
         b.ttwror ? yearly(b.ttwrorAnnualised) : QStringLiteral("none")},
        {QStringLiteral("benchmark.same_money_value"),
         b.sameMoneyValue ? CNumberFormat::Dollars(*b.sameMoneyValue) : QStringLiteral("none")},
        {QStringLiteral("benchmark.same_money_irr"), performance::marketPercent(b.sameMoneyIrr, "none")},
        {QStringLiteral("risk.volatility"), performance::marketPercent(risk.volatility, "none")},
        {QStringLiteral("risk.max_drawdown"),
         performance::marketPercent(risk.maxDrawdown, "") +
             (risk.peak.isValid() ? QStringLiteral(" (%1 to %2)").arg(day(risk.peak), day(risk.trough))
                                  : QStringLiteral(" (no fall)"))},
        {QStringLiteral("income.trailing_12m"), CNumberFormat::Dollars(a.income.trailing12m)},
    };
    for (const Cell& c : m_cells) {
        const QString text = texts.value(c.key);
        // Unchanged texts are left alone, which saves the button a new size and a repaint.
        if (c.value->text() != text)
            c.value->setText(text);
    }
    // The benchmark's box names its symbol, and why its figures are missing.
    for (const Cell& c : m_cells) {
        if (c.group != QLatin1String("Benchmark"))
            continue;
        if (auto* box = qobject_cast<QGroupBox*>(c.value->parentWidget()); box) {
            box->setTitle(QStringLiteral("Benchmark %1").arg(b.symbol));
            box->setToolTip(b.problem);
        }
        break;
    }
}
