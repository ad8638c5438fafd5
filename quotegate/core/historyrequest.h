#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>
#include <QStringList>

// One history request, checked: GET /download/history.csv?SYMBOL=IBM&from=YYYY-MM-DD&to=YYYY-MM-DD,
// or with SYMBOLS=IBM,MSFT,... for many symbols over one range in one round trip.
class CHistoryRequest {
public:
    static inline const QByteArray kPath = QByteArrayLiteral("/download/history.csv");
    static constexpr int kMaxYears = 60;
    static constexpr int kMaxSymbols = 200;

    static CHistoryRequest Parse(const QByteArray& method, const QByteArray& target);

    int Status() const { return m_nStatus; }
    const QString& Problem() const { return m_strProblem; }
    const QString& Symbol() const { return m_strSymbol; }
    // SYMBOLS: every symbol as asked, normalized (invalid ones too: they are answered unknown).
    bool IsList() const { return m_bList; }
    const QStringList& Symbols() const { return m_symbols; }
    const QDate& From() const { return m_from; }
    const QDate& To() const { return m_to; }

private:
    int m_nStatus = 200;
    QString m_strProblem;
    QString m_strSymbol;
    bool m_bList = false;
    QStringList m_symbols;
    QDate m_from;
    QDate m_to;
};
