#include "closeseries.h"

#include <algorithm>

bool CloseCursor::AdvanceTo(const QDate& day) {
    if (!m_series)
        return false;
    while (m_next < m_series->size() && (*m_series)[m_next].date <= day) {
        m_last = (*m_series)[m_next].close;
        m_known = true;
        ++m_next;
    }
    return m_known;
}

bool CloseOnOrBefore(const CloseSeries& series, const QDate& day, double* close) {
    const auto it = std::upper_bound(series.begin(), series.end(), day,
                                     [](const QDate& d, const DailyClose& c) { return d < c.date; });
    if (it == series.begin())
        return false;
    *close = std::prev(it)->close;
    return true;
}
