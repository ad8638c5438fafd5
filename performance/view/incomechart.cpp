/*
 * Shows dividends and interest as stacked bars beside a table of holdings, with the trailing
 * twelve months' total above. SetIncome keeps a copy of the figures, writes the total and the
 * table, and calls FillBars. Switching the combo box calls FillBars alone, which rebuilds the bars
 * from the kept copy, so changing between months and years needs no new figures.
 */
#include "incomechart.h"

#include "contrast.h"
#include "numberformat.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSplitter>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValueAxis>

CIncomeChart::CIncomeChart(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    auto* byLabel = new QLabel(QStringLiteral("&Bars:"), this);
    m_pBy = new QComboBox(this);
    // The order matters: ByYear and SetByYear take index 1 to be the years.
    m_pBy->addItems({QStringLiteral("By month"), QStringLiteral("By year")});
    // Makes the label's Alt+B shortcut move the focus to the combo box.
    byLabel->setBuddy(m_pBy);
    m_pTrailing = new QLabel(this);
    m_pTrailing->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Wrapped rather than widening the window on a small screen.
    m_pTrailing->setWordWrap(true);
    top->addWidget(byLabel);
    top->addWidget(m_pBy);
    top->addSpacing(12);
    top->addWidget(m_pTrailing, 1);
    layout->addLayout(top);

    // Has no parent at first; the chart view made below takes ownership of it.
    auto* chart = new QChart;
    chart->setTheme(IsDarkBackground(palette().color(QPalette::Window)) ? QChart::ChartThemeDark
                                                                        : QChart::ChartThemeLight);
    chart->setTitle(QStringLiteral("Dividends and interest"));
    m_pBars = new QStackedBarSeries(chart);
    m_pDividends = new QBarSet(QStringLiteral("Dividends"), m_pBars);
    m_pInterest = new QBarSet(QStringLiteral("Interest"), m_pBars);
    // The sets are stacked in the order they are appended, so interest sits on top of dividends.
    m_pBars->append(m_pDividends);
    m_pBars->append(m_pInterest);
    chart->addSeries(m_pBars);
    m_pCategories = new QBarCategoryAxis(chart);
    m_pMoney = new QValueAxis(chart);
    m_pMoney->setLabelFormat(QStringLiteral("$ %.0f"));
    chart->addAxis(m_pCategories, Qt::AlignBottom);
    chart->addAxis(m_pMoney, Qt::AlignLeft);
    // Attaching works only after the series and both axes have been added to the chart.
    m_pBars->attachAxis(m_pCategories);
    m_pBars->attachAxis(m_pMoney);
    chart->legend()->setAlignment(Qt::AlignBottom);
    m_pView = new QChartView(chart, this);
    m_pView->setRenderHint(QPainter::Antialiasing);
    m_pView->setMinimumSize(320, 200);

    m_pHoldings = new QTableWidget(0, 4, this);
    m_pHoldings->setHorizontalHeaderLabels({QStringLiteral("Ticker"), QStringLiteral("Dividends\n12 months"),
                                            QStringLiteral("Cost"), QStringLiteral("Yield\non cost")});
    m_pHoldings->verticalHeader()->hide();
    m_pHoldings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pHoldings->setSelectionBehavior(QAbstractItemView::SelectRows);

    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(m_pView);
    split->addWidget(m_pHoldings);
    // Extra width is shared about three to two: of 100 more pixels the chart gets some 60 and the
    // table 40.
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);
    layout->addWidget(split, 1);

    // Connected last: adding the items above already changed the current index from none to 0, and
    // FillBars at that point would have used bars and axes not yet made.
    connect(m_pBy, &QComboBox::currentIndexChanged, this, [this] { FillBars(); });
}

bool CIncomeChart::ByYear() const {
    return m_pBy->currentIndex() == 1;
}

// Refills through the combo box's signal. When the choice is already the current one there is no
// signal, and the bars stand as they are.
void CIncomeChart::SetByYear(bool byYear) {
    m_pBy->setCurrentIndex(byYear ? 1 : 0);
}

// Replaces all the figures shown. The copy has to be stored before FillBars runs, since that reads
// m_income and not the argument.
void CIncomeChart::SetIncome(const IncomeFigures& income) {
    m_income = income;
    const QLocale english(QLocale::English);
    // The five texts are put in by one arg call, so nothing inserted is searched for place markers
    // again.
    m_pTrailing->setText(QStringLiteral("Trailing twelve months (%1 to %2): %3 (dividends %4, interest %5)")
                             .arg(english.toString(income.trailingFrom, QStringLiteral("d MMM yyyy")),
                                  english.toString(income.trailingTo, QStringLiteral("d MMM yyyy")),
                                  CNumberFormat::Dollars(income.trailing12m),
                                  CNumberFormat::Dollars(income.dividends12m),
                                  CNumberFormat::Dollars(income.interest12m)));
    FillBars();

    // Holds back repainting while the cells are replaced; it must be switched on again below, so
    // no path may return in between.
    m_pHoldings->setUpdatesEnabled(false);
    m_pHoldings->setRowCount(int(income.perHolding.size()));
    for (int r = 0; r < int(income.perHolding.size()); ++r) {
        // The yield is a ratio: 30 of dividends on a cost of 1000 is 0.03 and is shown as 3 per
        // cent. A holding without a yield says so in words, which keeps it apart from a yield of
        // zero.
        const HoldingIncome& h = income.perHolding[size_t(r)];
        const QStringList texts{
            h.ticker, CNumberFormat::Dollars(h.dividends12m), CNumberFormat::Dollars(h.cost),
            h.yieldOnCost ? CNumberFormat::Fixed2(*h.yieldOnCost * 100.0) + QStringLiteral(" %")
                          : QStringLiteral("nothing held")};
        for (int c = 0; c < texts.size(); ++c) {
            auto* item = new QTableWidgetItem(texts.at(c));
            item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                          : Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes the one it replaces, so repeated
            // calls leave none behind.
            m_pHoldings->setItem(r, c, item);
        }
    }
    m_pHoldings->resizeColumnsToContents();
    m_pHoldings->setUpdatesEnabled(true);
}

// Builds three lists of equal length, where entry i of each belongs to the same month or year,
// then swaps them into the existing bar sets.
void CIncomeChart::FillBars() {
    QStringList categories;
    QList<qreal> dividends, interest;
    const QLocale english(QLocale::English);
    if (ByYear()) {
        for (const YearIncome& y : m_income.byYear) {
            categories << QString::number(y.year);
            dividends << y.dividends;
            interest << y.interest;
        }
    } else {
        for (const MonthIncome& m : m_income.byMonth) {
            // The year is needed for more than reading: the axis takes each category only once, so
            // January of two years must have different names.
            categories << english.monthName(m.month, QLocale::ShortFormat) + u' ' + QString::number(m.year);
            dividends << m.dividends;
            interest << m.interest;
        }
    }
    // The tallest stack, not the tallest single bar: dividends of 40 and interest of 15 give 55.
    double top = 0.0;
    for (qsizetype i = 0; i < categories.size(); ++i)
        top = std::max(top, dividends.at(i) + interest.at(i));
    // The sets are emptied and refilled, not replaced, so pointers got from Dividends() and
    // Interest() stay valid.
    m_pDividends->remove(0, m_pDividends->count());
    m_pInterest->remove(0, m_pInterest->count());
    m_pDividends->append(dividends);
    m_pInterest->append(interest);
    m_pCategories->clear();
    m_pCategories->append(categories.isEmpty() ? QStringList{QStringLiteral("no income")} : categories);
    // Cents on the axis of a small income, so its ticks are told apart.
    m_pMoney->setLabelFormat(top < 10.0 ? QStringLiteral("$ %.2f") : QStringLiteral("$ %.0f"));
    // A tenth of headroom: 55 gives 0 to 60.5, which applyNiceNumbers then rounds to even ticks.
    // Without income the range is 0 to 1, since one from 0 to 0 could not be drawn to scale.
    m_pMoney->setRange(0.0, top > 0.0 ? top * 1.1 : 1.0);
    m_pMoney->applyNiceNumbers();
}
