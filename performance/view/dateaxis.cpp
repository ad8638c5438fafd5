#include "dateaxis.h"

#include "chartdata.h"
#include "dateticks.h"

#include <QCategoryAxis>
#include <QChart>
#include <QFontMetricsF>

#include <algorithm>

namespace performance {
namespace {

// Room between two labels, so they read as two.
constexpr double kLabelGap = 24.0;

} // namespace
} // namespace performance

CDateAxis::CDateAxis(QChart* chart) : QObject(chart), m_pChart(chart), m_pAxis(new QCategoryAxis(chart)) {
    m_pAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_pAxis->setTruncateLabels(false);
    chart->addAxis(m_pAxis, Qt::AlignBottom);
    connect(chart, &QChart::plotAreaChanged, this, &CDateAxis::Layout);
}

void CDateAxis::SetRange(const QDate& first, const QDate& last, const QDate& from, const QDate& to) {
    m_first = first;
    m_last = last > first ? last : first.addDays(1);
    m_from = std::max(from, m_first);
    m_to = std::min(to, m_last);
    m_pAxis->setRange(ChartX(m_first), ChartX(m_last));
    Layout();
}

void CDateAxis::Layout() {
    if (m_bLaying || !m_first.isValid())
        return;
    m_bLaying = true;
    const QRectF area = m_pChart->plotArea();
    const double plot = area.width() > 1.0 ? area.width() : 600.0;
    const QFontMetricsF metrics(m_pAxis->labelsFont());
    double widest = 0.0;
    for (const QString& sample : DateTickSamples(m_from, m_to))
        widest = std::max(widest, metrics.horizontalAdvance(sample));
    const int most = std::max(1, int(plot / (widest + performance::kLabelGap)));
    // A label is centred on its tick: the half beyond the plot must fit in the chart's margin there
    // (below the price labels at the left, the chart's edge at the right).
    const double daysPerPixel = double(m_first.daysTo(m_last)) / plot;
    // The drawn label is its text with a few pixels of margin each side.
    const double half = widest / 2.0 + 8.0;
    const double leftRoom = area.width() > 1.0 ? area.left() : 0.0;
    const double rightRoom = area.width() > 1.0 ? m_pChart->size().width() - area.right() : 0.0;
    const double edgeFrom = (half - leftRoom) * daysPerPixel - double(m_first.daysTo(m_from));
    const double edgeTo = (half - rightRoom) * daysPerPixel - double(m_to.daysTo(m_last));
    const std::vector<DateTick> ticks = DateTicks(m_from, m_to, most, edgeFrom, edgeTo);
    for (const QString& label : m_pAxis->categoriesLabels())
        m_pAxis->remove(label);
    m_pAxis->setStartValue(ChartX(m_first) - 1.0);
    for (const DateTick& t : ticks)
        m_pAxis->append(t.label, ChartX(t.date));
    m_bLaying = false;
}
