#pragma once

#include <QByteArray>
#include <QDate>
#include <QString>

// One history request, checked: GET /download/history.csv?SYMBOL=IBM&from=YYYY-MM-DD&to=YYYY-MM-DD
class CHistoryRequest {
public:
    static inline const QByteArray kPath = QByteArrayLiteral("/download/history.csv");
    static constexpr int kMaxYears = 60;

    static CHistoryRequest Parse(const QByteArray& method, const QByteArray& target);

    int Status() const { return m_nStatus; }
    const QString& Problem() const { return m_strProblem; }
    const QString& Symbol() const { return m_strSymbol; }
    const QDate& From() const { return m_from; }
    const QDate& To() const { return m_to; }

private:
    int m_nStatus = 200;
    QString m_strProblem;
    QString m_strSymbol;
    QDate m_from;
    QDate m_to;
};
