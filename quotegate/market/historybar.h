#pragma once

#include <QDate>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

// One trading day of a symbol, in prices as traded that day (not adjusted for later splits).
struct CHistoryBar {
    QDate m_date;
    double m_dOpen = 0;
    double m_dHigh = 0;
    double m_dLow = 0;
    double m_dClose = 0;
    qint64 m_nVolume = 0;
};

// A source's answer for one symbol and range: 200 with the days, oldest first; 404 for a symbol it
// does not know; 503 when the upstream failed and nothing was kept.
struct CHistoryResult {
    int m_nStatus = 200;
    QList<CHistoryBar> m_bars;
    QString m_strWhy; // for the log and the reply's text when not 200

    static CHistoryResult Unknown(const QString& strSymbol);
    static CHistoryResult Failed(const QString& strWhy);
};

// Where the gateway's daily history comes from. It may answer at once or later.
class CHistorySource : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const CHistoryResult&)>;
    using QObject::QObject;

    // symbol: normalized and valid; from <= to.
    virtual void FetchHistory(const QString& strSymbol, const QDate& from, const QDate& to, Done done) = 0;

signals:
    void Note(const QString& strText);
};
