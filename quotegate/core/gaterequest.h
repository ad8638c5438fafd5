#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// One request to the gateway, checked: GET /download/quotes.csv?SYMBOLS=A,B&format=sl&ext=.csv
class CQuoteRequest {
public:
    static constexpr int kMaxTickers = 200;
    static constexpr int kMaxQueryBytes = 8 * 1024;
    static inline const QByteArray kPath = QByteArrayLiteral("/download/quotes.csv");

    static CQuoteRequest Parse(const QByteArray& method, const QByteArray& target);

    int Status() const { return m_nStatus; } // 200 when the request is good
    const QString& Problem() const { return m_strProblem; }
    // The tickers in the order asked, normalized; empty entries left out, duplicates kept.
    const QStringList& Tickers() const { return m_tickers; }
    int TickerCount() const { return int(m_tickers.size()); }

private:
    static CQuoteRequest Refused(int nStatus, const QString& strProblem, const QStringList& tickers = {});

    int m_nStatus = 200;
    QString m_strProblem;
    QStringList m_tickers;
};
