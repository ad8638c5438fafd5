#pragma once
// Daily closes of one ticker, oldest first, and the closes of many tickers by name.

#include <QDate>
#include <QHash>
#include <QString>

#include <vector>

struct DailyClose {
    QDate date;
    double close = 0.0;
};
using CloseSeries = std::vector<DailyClose>;
using PriceBook = QHash<QString, CloseSeries>;

// Walks a series forward day by day and answers the last close known on a day.
class CloseCursor {
public:
    explicit CloseCursor(const CloseSeries* series = nullptr) : m_series(series) {}
    // Moves to day (never backwards); true once some close on or before it is known.
    bool AdvanceTo(const QDate& day);
    double Last() const { return m_last; }
    // Whether the series has a close dated exactly day (moves there first).
    bool ClosedOn(const QDate& day) {
        AdvanceTo(day);
        return m_next > 0 && (*m_series)[m_next - 1].date == day;
    }

private:
    const CloseSeries* m_series;
    size_t m_next = 0;
    double m_last = 0.0;
    bool m_known = false;
};

// The close on or before day, or none when the series starts later.
bool CloseOnOrBefore(const CloseSeries& series, const QDate& day, double* close);
