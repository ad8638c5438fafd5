#include "chartdata.h"

#include <QTimeZone>

#include <algorithm>

double ChartX(const QDate& day) {
    return double(day.startOfDay(QTimeZone::utc()).toMSecsSinceEpoch());
}

QList<QPointF> ThinnedDaily(const QDate& from, const std::vector<double>& values, int maxPoints) {
    QList<QPointF> points;
    const size_t n = values.size();
    if (n == 0)
        return points;
    const size_t step =
        std::max<size_t>(1, (n + size_t(std::max(1, maxPoints)) - 1) / size_t(std::max(1, maxPoints)));
    points.reserve(qsizetype(n / step + 2));
    const double x0 = ChartX(from);
    constexpr double kDayMs = 86400000.0;
    for (size_t i = 0; i < n; i += step)
        points.append({x0 + double(i) * kDayMs, values[i]});
    if ((n - 1) % step != 0)
        points.append({x0 + double(n - 1) * kDayMs, values[n - 1]});
    return points;
}

QList<QPointF> ThinnedCloses(const CloseSeries& closes, const QDate& from, const QDate& to, int maxPoints) {
    const auto first = std::lower_bound(closes.begin(), closes.end(), from,
                                        [](const DailyClose& c, const QDate& d) { return c.date < d; });
    const auto last = std::upper_bound(closes.begin(), closes.end(), to,
                                       [](const QDate& d, const DailyClose& c) { return d < c.date; });
    QList<QPointF> points;
    const size_t n = size_t(last - first);
    if (n == 0)
        return points;
    const size_t step =
        std::max<size_t>(1, (n + size_t(std::max(1, maxPoints)) - 1) / size_t(std::max(1, maxPoints)));
    for (size_t i = 0; i < n; i += step)
        points.append({ChartX(first[i].date), first[i].close});
    if ((n - 1) % step != 0)
        points.append({ChartX(first[n - 1].date), first[n - 1].close});
    return points;
}

TradeMarks MarksOf(const std::vector<Trade>& trades, const QString& ticker, const QDate& from,
                   const QDate& to) {
    TradeMarks m;
    for (const Trade& t : trades) {
        if (t.ticker != ticker || t.date < from || t.date > to)
            continue;
        if (t.kind == Trade::Buy)
            m.purchases.append({ChartX(t.date), t.price});
        else if (t.kind == Trade::Sell)
            m.sales.append({ChartX(t.date), t.price});
    }
    return m;
}
