#include "numberformat.h"

#include <charconv>
#include <cmath>

namespace {

QChar g_decimalPoint = QLatin1Char('.');

QString fromChars(const char* first, const char* last) {
    QString out = QString::fromLatin1(first, last - first);
    if (g_decimalPoint != QLatin1Char('.'))
        out.replace(QLatin1Char('.'), g_decimalPoint);
    return out;
}

QString nonFinite(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    return value < 0 ? QStringLiteral("-inf") : QStringLiteral("inf");
}

} // namespace

void CNumberFormat::SetDecimalPoint(QChar point) {
    g_decimalPoint = point.isNull() ? QLatin1Char('.') : point;
}

QChar CNumberFormat::DecimalPoint() {
    return g_decimalPoint;
}

void CNumberFormat::SetFromLocale(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    SetDecimalPoint(point.size() == 1 ? point.at(0) : QLatin1Char('.'));
}

QString CNumberFormat::Fixed2(double value) {
    if (!std::isfinite(value))
        return nonFinite(value);
    // to_chars rounds exactly as printf does, and never looks at the process locale.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    return fromChars(buf, r.ptr);
}

QString CNumberFormat::Dollars(double value) {
    return QStringLiteral("$ ") + Fixed2(value);
}

QString CNumberFormat::General(double value) {
    if (!std::isfinite(value))
        return nonFinite(value);
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::general, 6);
    QString out = fromChars(buf, r.ptr);
    const qsizetype e = out.indexOf(QLatin1Char('e'));
    if (e >= 0) {
        // "e+06" becomes "e+006": sign, then at least three digits.
        const qsizetype digits = e + 2;
        while (out.size() - digits < 3)
            out.insert(digits, QLatin1Char('0'));
    }
    return out;
}

QString CNumberFormat::Grouped(qint64 value) {
    const bool negative = value < 0;
    // Work on the magnitude as unsigned so that the lowest value has one too.
    quint64 magnitude = negative ? quint64(0) - quint64(value) : quint64(value);
    QString digits;
    int count = 0;
    do {
        if (count && count % 3 == 0)
            digits.prepend(QLatin1Char(','));
        digits.prepend(QLatin1Char(char('0' + magnitude % 10)));
        magnitude /= 10;
        ++count;
    } while (magnitude);
    return negative ? QLatin1Char('-') + digits : digits;
}
