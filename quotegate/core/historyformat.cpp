#include "historyformat.h"

#include <algorithm>
#include <cmath>

namespace quotegate {
namespace {

QByteArray price(double d) {
    QByteArray s = QByteArray::number(d, 'f', 4);
    // Trailing zeros off, but keep two decimals as prices show.
    while (s.endsWith('0') && s.size() - s.indexOf('.') > 3)
        s.chop(1);
    return s;
}

} // namespace
} // namespace quotegate

CHistoryResult CHistoryResult::Unknown(const QString& strSymbol) {
    CHistoryResult r;
    r.m_nStatus = 404;
    r.m_strWhy = QStringLiteral("No history for %1").arg(strSymbol);
    return r;
}

CHistoryResult CHistoryResult::Failed(const QString& strWhy) {
    CHistoryResult r;
    r.m_nStatus = 503;
    r.m_strWhy = strWhy;
    return r;
}

QByteArray CHistoryFormat::Line(const CHistoryBar& b) {
    return b.m_date.toString(Qt::ISODate).toLatin1() + ',' + quotegate::price(b.m_dOpen) + ',' +
           quotegate::price(b.m_dHigh) + ',' + quotegate::price(b.m_dLow) + ',' +
           quotegate::price(b.m_dClose) + ',' + QByteArray::number(b.m_nVolume);
}

QByteArray CHistoryFormat::Section(const QString& strSymbol, const CHistoryResult& result) {
    QByteArray head = "# " + strSymbol.toLatin1() + ' ' + QByteArray::number(result.m_nStatus);
    if (result.m_nStatus != 200)
        return head + ' ' + result.m_strWhy.toUtf8().replace('\n', ' ').replace('\r', ' ') + "\r\n";
    return head + "\r\n" + Body(result.m_bars);
}

QByteArray CHistoryFormat::Body(const QList<CHistoryBar>& bars) {
    QByteArray body = kHeader + "\r\n";
    body.reserve(body.size() + bars.size() * 48);
    for (const CHistoryBar& b : bars)
        body += Line(b) + "\r\n";
    return body;
}

bool CHistoryFormat::Parse(const QByteArray& text, QList<CHistoryBar>* pBars, QString* pError) {
    int nLine = 0;
    for (const QByteArray& raw : text.split('\n')) {
        ++nLine;
        const QByteArray line = raw.trimmed();
        if (line.isEmpty() || line.startsWith('#') || line.startsWith("Date,"))
            continue;
        const QList<QByteArray> f = line.split(',');
        CHistoryBar b;
        bool ok = f.size() == 6;
        if (ok)
            b.m_date = QDate::fromString(QString::fromLatin1(f[0]), Qt::ISODate);
        ok = ok && b.m_date.isValid();
        double* prices[] = {&b.m_dOpen, &b.m_dHigh, &b.m_dLow, &b.m_dClose};
        for (int i = 0; ok && i < 4; ++i) {
            *prices[i] = f[i + 1].toDouble(&ok);
            ok = ok && std::isfinite(*prices[i]);
        }
        if (ok)
            b.m_nVolume = f[5].toLongLong(&ok);
        if (!ok) {
            *pError = QStringLiteral("line %1 is not Date,Open,High,Low,Close,Volume").arg(nLine);
            return false;
        }
        pBars->append(b);
    }
    return true;
}

QList<CHistoryBar> CHistoryFormat::InRange(QList<CHistoryBar> bars, const QDate& from, const QDate& to) {
    std::stable_sort(bars.begin(), bars.end(),
                     [](const CHistoryBar& a, const CHistoryBar& b) { return a.m_date < b.m_date; });
    QList<CHistoryBar> out;
    for (const CHistoryBar& b : bars) {
        if (b.m_date < from || b.m_date > to)
            continue;
        if (!out.isEmpty() && out.constLast().m_date == b.m_date)
            out.last() = b;
        else
            out.append(b);
    }
    return out;
}
