#pragma once

#include "historybar.h"

#include <QByteArray>

// The history reply (prices below zero too: futures trade there): "Date,Open,High,Low,Close,Volume", then a
// line a day, CR LF ended, ISO dates, prices with a point.
class CHistoryFormat {
public:
    static inline const QByteArray kHeader = QByteArrayLiteral("Date,Open,High,Low,Close,Volume");

    static QByteArray Body(const QList<CHistoryBar>& bars);
    // A symbol's part of the answer to a list of symbols: "# SYMBOL STATUS", then for 200 the header
    // and its days as Body has them, else the reason on the same line ("# NEWCO 404 No history for
    // NEWCO").
    static QByteArray Section(const QString& strSymbol, const CHistoryResult& result);
    static QByteArray Line(const CHistoryBar& bar);
    // Lines of that form (a header line and blank lines skipped); false at the first line that is not.
    static bool Parse(const QByteArray& text, QList<CHistoryBar>* pBars, QString* pError);
    // Sorted by date with one bar a day (the last given wins), only those from..to.
    static QList<CHistoryBar> InRange(QList<CHistoryBar> bars, const QDate& from, const QDate& to);
};
