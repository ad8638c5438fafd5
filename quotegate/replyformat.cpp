#include "replyformat.h"
#include "tickerrules.h"

#include <cmath>

namespace {

const QByteArray kNA = QByteArrayLiteral("N/A");

// Up to four decimals, at least two: cents for shares, pips for currency rates.
QByteArray Decimal(double d) {
    QByteArray s = QByteArray::number(d, 'f', 4);
    while (s.endsWith('0') && s.indexOf('.') < s.size() - 3)
        s.chop(1);
    return s;
}

QByteArray Quoted(const QByteArray& s) {
    return '"' + s + '"';
}

} // namespace

QByteArray CReplyFormat::Price(std::optional<double> dValue) {
    if (!dValue || !std::isfinite(*dValue))
        return kNA;
    return Decimal(*dValue);
}

QByteArray CReplyFormat::Change(std::optional<double> dValue) {
    if (!dValue || !std::isfinite(*dValue))
        return kNA;
    if (std::round(*dValue * 10000.0) == 0.0)
        return QByteArrayLiteral("0.00");
    const QByteArray s = Decimal(*dValue);
    return *dValue > 0 ? '+' + s : s;
}

QByteArray CReplyFormat::Date(const QDate& date) {
    if (!date.isValid())
        return kNA;
    return QByteArray::number(date.month()) + '/' + QByteArray::number(date.day()) + '/' +
           QByteArray::number(date.year());
}

QByteArray CReplyFormat::Time(const QTime& time) {
    if (!time.isValid())
        return kNA;
    const int nHour12 = time.hour() % 12 == 0 ? 12 : time.hour() % 12;
    const QByteArray strMinute = QByteArray::number(time.minute()).rightJustified(2, '0');
    return QByteArray::number(nHour12) + ':' + strMinute + (time.hour() < 12 ? "AM" : "PM");
}

QByteArray CReplyFormat::Volume(std::optional<qint64> nValue) {
    if (!nValue || *nValue < 0)
        return kNA;
    return QByteArray::number(*nValue);
}

QByteArray CReplyFormat::QuotedTicker(const QString& strTicker) {
    return Quoted(CTickerRules::Cleaned(strTicker).toLatin1());
}

QByteArray CReplyFormat::Line(const CQuote& q) {
    if (!q.m_dLast || !std::isfinite(*q.m_dLast))
        return UnknownLine(q.m_strTicker);
    return QuotedTicker(q.m_strTicker) + ',' + Price(q.m_dLast) + ',' + Quoted(Date(q.m_date)) + ',' +
           Quoted(Time(q.m_time)) + ',' + Change(q.m_dChange) + ',' + Price(q.m_dOpen) + ',' +
           Price(q.m_dHigh) + ',' + Price(q.m_dLow) + ',' + Volume(q.m_nVolume);
}

QByteArray CReplyFormat::UnknownLine(const QString& strTicker) {
    return QuotedTicker(strTicker) + ",N/A,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A";
}
