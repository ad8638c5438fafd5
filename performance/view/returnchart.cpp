/*
 * Draws two cumulative return lines over shared date and per cent axes. The constructor builds the
 * chart, series and axes once; SetLines then swaps in new points and names and refits both axes,
 * so it can be called again for another period.
 */
#include "returnchart.h"

#include "chartdata.h"
#include "contrast.h"
#include "dateaxis.h"

#include <QCategoryAxis>
#include <QChart>
#include <QLegendMarker>
#include <QLineSeries>
#include <QValueAxis>

#include <algorithm>

namespace performance {
namespace {

// Day 0 at 0 %, then each day's return in per cent, thinned like the value chart.
QList<QPointF> returnPoints(const QDate& from, const std::vector<double>& cumulative) {
    // Ratios {0.02, -0.01} become {0, 2, -1}: one value more than the input, which is why the
    // dates start a day before from.
    std::vector<double> percent;
    percent.reserve(cumulative.size() + 1);
    percent.push_back(0.0);
    for (double r : cumulative)
        percent.push_back(r * 100.0);
    return ThinnedDaily(from.addDays(-1), percent, kMaxChartPoints);
}

} // namespace
} // namespace performance

// Made with its chart: a chart view made without one makes its own, which setChart would let go of.
CReturnChart::CReturnChart(QWidget* parent) : QChartView(new QChart, parent) {
    QChart* chart = this->chart();
    chart->setTheme(IsDarkBackground(palette().color(QPalette::Window)) ? QChart::ChartThemeDark
                                                                        : QChart::ChartThemeLight);
    chart->setTitle(QStringLiteral("Cumulative return against the benchmark"));
    m_pPortfolio = new QLineSeries(chart);
    m_pBenchmark = new QLineSeries(chart);
    chart->addSeries(m_pPortfolio);
    chart->addSeries(m_pBenchmark);
    m_pDates = new CDateAxis(chart);
    m_pPercent = new QValueAxis(chart);
    m_pPercent->setLabelFormat(QStringLiteral("%.0f %%"));
    chart->addAxis(m_pPercent, Qt::AlignLeft);
    // attachAxis needs the series and the axis in the chart already, so this follows the adding.
    for (QLineSeries* s : {m_pPortfolio, m_pBenchmark}) {
        s->attachAxis(m_pDates->Axis());
        s->attachAxis(m_pPercent);
    }
    chart->legend()->setAlignment(Qt::AlignBottom);
    setRenderHint(QPainter::Antialiasing);
    setMinimumSize(360, 220);
}

void CReturnChart::SetLines(const QDate& from, const QDate& to, const QString& portfolioName,
                            const std::vector<double>& portfolio, const QString& benchmarkName,
                            const std::vector<double>& benchmark) {
    const QList<QPointF> mine = performance::returnPoints(from, portfolio);
    // Without this test an empty benchmark would still get the lone 0 % point of day 0.
    const QList<QPointF> theirs =
        benchmark.empty() ? QList<QPointF>() : performance::returnPoints(from, benchmark);
    m_pPortfolio->setName(portfolioName);
    m_pBenchmark->setName(benchmark.empty() ? benchmarkName + QStringLiteral(" (no closes)") : benchmarkName);
    m_pPortfolio->replace(mine);
    m_pBenchmark->replace(theirs);
    // Starting both at 0 keeps the 0 % level in range when every return has the same sign.
    double low = 0.0, high = 0.0;
    for (const QList<QPointF>* s : {&mine, &theirs}) {
        for (const QPointF& p : *s) {
            low = std::min(low, p.y());
            high = std::max(high, p.y());
        }
    }
    // Keeps a nearly flat chart at least one point high: low -0.2 and high 0.3 give -0.2 to 0.8.
    if (high - low < 1.0)
        high = low + 1.0;
    m_pPercent->setRange(low, high);
    // Rounds the range just set to even ticks, so it must come after setRange.
    m_pPercent->applyNiceNumbers();
    m_pDates->SetRange(from.addDays(-1), to, from.addDays(-1), to);
}
