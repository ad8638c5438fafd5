/*
 * Shows returns as a grid with a row for each year, a column for each month and the year's return
 * last, each cell tinted by the size of its return. SetReturns keeps a copy of the figures and
 * fills the cells. A click later turns row and column back into a year and month through that
 * copy, and Csv writes from it as well, so rows must stay in the order of m_returns.years.
 */
#include "monthlytable.h"

#include "contrast.h"
#include "csvwriter.h"
#include "numberformat.h"

#include <QHeaderView>
#include <QLocale>

#include <algorithm>
#include <cmath>

namespace performance {
namespace {

// Serves both as the number of months and as the index of the year's column, which follows them.
constexpr int kMonthCols = 12;
// A month's return at which the tint is at its strongest; a year's tint is made from a tenth of it.
constexpr double kFullTintMonth = 0.20;

// In per cent without the sign, which the caption gives once: thirteen columns fit a small screen.
QString monthlyPercent(double v) {
    return CNumberFormat::Fixed2(v * 100.0);
}

// The cell's tint: the list's base mixed with green or red by the return's size, at most halfway so
// the list's own text colour (made readable on it after) stays near.
QColor monthlyTint(const QColor& base, double r, double full) {
    const QColor hue = r >= 0.0 ? QColor(0x2e, 0xa0, 0x43) : QColor(0xd0, 0x3a, 0x3a);
    const double share = 0.5 * std::min(1.0, std::abs(r) / full);
    const auto mix = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(mix(base.red(), hue.red()), mix(base.green(), hue.green()), mix(base.blue(), hue.blue()));
}

} // namespace
} // namespace performance

CMonthlyTable::CMonthlyTable(QWidget* parent) : QTableWidget(0, performance::kMonthCols + 1, parent) {
    QStringList headers;
    const QLocale english(QLocale::English);
    for (int m = 1; m <= performance::kMonthCols; ++m)
        headers << english.monthName(m, QLocale::ShortFormat);
    headers << QStringLiteral("Year");
    setHorizontalHeaderLabels(headers);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    // Builds the key of the explanation: in the row of 2023, column 2 gives "monthly.2023-03" and
    // the last column "yearly.2023". A month without a return has no item, so a click there asks
    // for nothing.
    const auto explain = [this](int row, int col) {
        if (row < 0 || row >= int(m_returns.years.size()) || !item(row, col))
            return;
        const int year = m_returns.years[size_t(row)].year;
        emit ExplainRequested(
            col == performance::kMonthCols
                ? QStringLiteral("yearly.%1").arg(year)
                : QStringLiteral("monthly.%1-%2").arg(year).arg(col + 1, 2, 10, QChar(u'0')));
    };
    connect(this, &QTableWidget::cellClicked, this, explain);
    // Activation covers the keyboard, which makes no click.
    connect(this, &QTableWidget::cellActivated, this, explain);
}

// Can be called again with other years. Repainting is off while the cells are filled, so the end
// of the method, where it is switched on, must always be reached.
void CMonthlyTable::SetReturns(const MonthlyReturns& returns) {
    m_returns = returns;
    setUpdatesEnabled(false);
    // Months without a return are not written below, so their old cells have to be removed first;
    // the column headers stay.
    clearContents();
    setRowCount(int(returns.years.size()));
    const QColor base = palette().color(QPalette::Base);
    const QColor text = palette().color(QPalette::Text);
    // Fills one cell. The text colour is worked out against the tint, not the plain base, and so
    // must come after it.
    const auto put = [&](int row, int col, double r, double full, const QString& tip) {
        auto* item = new QTableWidgetItem(performance::monthlyPercent(r));
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        const QColor tint = performance::monthlyTint(base, r, full);
        item->setBackground(tint);
        item->setForeground(ReadableOn(text, tint));
        item->setToolTip(tip);
        setItem(row, col, item);
    };
    QStringList rows;
    for (size_t y = 0; y < returns.years.size(); ++y)
        rows << QString::number(returns.years[y].year);
    // Labels only rows that exist, so the row count is set before.
    setVerticalHeaderLabels(rows);
    for (size_t y = 0; y < returns.years.size(); ++y) {
        const YearReturn& yr = returns.years[y];
        // The full tint is at 2.0 here against 0.20 for a month, so a year's 50 per cent looks
        // like a month's 5 per cent.
        put(int(y), performance::kMonthCols, yr.ttwror, performance::kFullTintMonth * 10.0,
            QStringLiteral("%1, its months chained").arg(yr.year));
    }
    for (const MonthReturn& m : returns.months) {
        // Finds the month's row by its year; a month whose year has no entry is left out. Months
        // count from 1 and columns from 0, hence the minus one below.
        const auto it = std::find_if(returns.years.begin(), returns.years.end(),
                                     [&](const YearReturn& y) { return y.year == m.year; });
        if (it == returns.years.end())
            continue;
        const QLocale english(QLocale::English);
        put(int(it - returns.years.begin()), m.month - 1, m.ttwror, performance::kFullTintMonth,
            QStringLiteral("%1 to %2")
                .arg(english.toString(m.first, QStringLiteral("d MMM yyyy")),
                     english.toString(m.last, QStringLiteral("d MMM yyyy"))));
    }
    setUpdatesEnabled(true);
}

QByteArray CMonthlyTable::Csv() const {
    CCsvWriter csv;
    QStringList header{QStringLiteral("Year")};
    for (int c = 0; c < columnCount(); ++c)
        header << horizontalHeaderItem(c)->text();
    // The table calls its last column "Year" too, which beside the first column's name would give
    // two columns of the same name.
    header.last() = QStringLiteral("Year total");
    csv.AddRow(header);
    for (const YearReturn& y : m_returns.years) {
        QStringList row{QString::number(y.year)};
        for (int m = 1; m <= performance::kMonthCols; ++m) {
            const auto it =
                std::find_if(m_returns.months.begin(), m_returns.months.end(),
                             [&](const MonthReturn& r) { return r.year == y.year && r.month == m; });
            // A missing month gives an empty field instead of none, so the later months stay under
            // their headers and a gap is not read as zero.
            row << (it == m_returns.months.end() ? QString() : CCsvWriter::Number(it->ttwror));
        }
        row << CCsvWriter::Number(y.ttwror);
        csv.AddRow(row);
    }
    return csv.ToUtf8();
}
