#pragma once

#include "quote.h"

#include <QByteArray>
#include <QString>

// The quote reply line: "TICKER",last,"M/D/YYYY","H:MMAM",change,open,high,low,volume
// without its CR LF. Tickers are cleaned first so that no line can break the reply.
class CReplyFormat {
public:
    static QByteArray Line(const CQuote& quote);
    static QByteArray UnknownLine(const QString& strTicker);

    static QByteArray Price(std::optional<double> dValue);
    static QByteArray Change(std::optional<double> dValue);
    static QByteArray Date(const QDate& date);
    static QByteArray Time(const QTime& time);
    static QByteArray Volume(std::optional<qint64> nValue);

    // Keeps only the characters a ticker may hold; see CTickerRules.
    static QByteArray QuotedTicker(const QString& strTicker);
};
