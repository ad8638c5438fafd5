#include "numberformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace records {
namespace {

QChar g_decimalPoint = QLatin1Char('.');

// The text of [first, last) with the decimal point of the setting, made in one piece.
QString withDecimalPoint(char* first, char* last) {
    const char16_t point = g_decimalPoint.unicode();
    if (point == u'.' || point < 0x100) {
        if (point != u'.')
            std::replace(first, last, '.', char(point));
        return QString::fromLatin1(first, last - first);
    }
    QString out = QString::fromLatin1(first, last - first);
    out.replace(QLatin1Char('.'), g_decimalPoint);
    return out;
}

const char* nonFinite(double value) {
    if (std::isnan(value))
        return "nan";
    return value < 0 ? "-inf" : "inf";
}

// "%.2f" after prefix.
QString fixed2(const char* prefix, double value) {
    // Room for the largest double in full (309 digits) and its sign, point and prefix.
    char buf[400];
    char* w = buf;
    while (*prefix)
        *w++ = *prefix++;
    if (!std::isfinite(value)) {
        for (const char* t = nonFinite(value); *t;)
            *w++ = *t++;
        return QString::fromLatin1(buf, w - buf);
    }
    // to_chars rounds exactly as printf does, and never looks at the process locale.
    const auto r = std::to_chars(w, buf + sizeof buf, value, std::chars_format::fixed, 2);
    return withDecimalPoint(buf, r.ptr);
}

} // namespace
} // namespace records

void CNumberFormat::SetDecimalPoint(QChar point) {
    records::g_decimalPoint = point.isNull() ? QLatin1Char('.') : point;
}

QChar CNumberFormat::DecimalPoint() {
    return records::g_decimalPoint;
}

void CNumberFormat::SetFromLocale(const QLocale& locale) {
    const QString point = locale.decimalPoint();
    SetDecimalPoint(point.size() == 1 ? point.at(0) : QLatin1Char('.'));
}

QString CNumberFormat::Fixed2(double value) {
    return records::fixed2("", value);
}

QString CNumberFormat::Dollars(double value) {
    return records::fixed2("$ ", value);
}

QString CNumberFormat::General(double value) {
    if (!std::isfinite(value))
        return QLatin1String(records::nonFinite(value));
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf - 2, value, std::chars_format::general, 6);
    char* end = r.ptr;
    if (char* e = std::find(buf, end, 'e'); e != end) {
        // "e+06" becomes "e+006": sign, then at least three digits.
        char* digits = e + 2;
        const ptrdiff_t missing = 3 - (end - digits);
        if (missing > 0) {
            std::memmove(digits + missing, digits, size_t(end - digits));
            std::fill(digits, digits + missing, '0');
            end += missing;
        }
    }
    return records::withDecimalPoint(buf, end);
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
