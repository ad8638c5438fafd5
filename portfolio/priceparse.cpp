#include "priceparse.h"

#include "numberformat.h"

#include <charconv>
#include <cmath>
#include <string>

double CAtof(const QString& text, QChar point) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    // isspace of the C library: blank, tab, line feed, vertical tab, form feed, return.
    while (i < n && (text[i] == QLatin1Char(' ') || (text[i].unicode() >= 9 && text[i].unicode() <= 13)))
        ++i;
    std::string number;
    if (i < n && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        if (text[i] == QLatin1Char('-'))
            number += '-';
        ++i;
    }
    auto digits = [&] {
        qsizetype count = 0;
        while (i < n && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            number += char(text[i].unicode());
            ++i;
            ++count;
        }
        return count;
    };
    qsizetype mantissa = digits();
    if (i < n && text[i] == point) {
        const qsizetype save = i;
        ++i;
        number += '.';
        const qsizetype fraction = digits();
        if (!mantissa && !fraction)
            i = save;
        mantissa += fraction;
    }
    if (!mantissa)
        return 0.0;
    if (i < n && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        // The exponent counts only when digits follow it.
        std::string exponent = "e";
        qsizetype j = i + 1;
        if (j < n && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-')))
            exponent += char(text[j++].unicode());
        const qsizetype start = j;
        while (j < n && text[j] >= QLatin1Char('0') && text[j] <= QLatin1Char('9'))
            exponent += char(text[j++].unicode());
        if (j > start)
            number += exponent;
    }
    double value = 0.0;
    const char* first = number.data();
    const char* last = number.data() + number.size();
    const auto r = std::from_chars(first, last, value);
    if (r.ec == std::errc::result_out_of_range) {
        // Like strtod: overflow gives an infinity of the sign, underflow 0.
        const bool negative = number.front() == '-';
        const auto e = number.find('e');
        const bool big = e != std::string::npos && number.compare(e + 1, 1, "-") != 0;
        if (big)
            return negative ? -HUGE_VAL : HUGE_VAL;
        return negative ? -0.0 : 0.0;
    }
    return value;
}

double VolumeNumber(const QString& text) {
    double value = 0.0;
    for (const QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            value = value * 10.0 + (c.unicode() - '0');
    }
    return value;
}

double ParsePrice(const QString& text) {
    const QChar point = CNumberFormat::DecimalPoint();
    const QLatin1Char slash('/');
    if (!text.contains(slash))
        return CAtof(text, point);
    double value = 0.0;
    qsizetype pos = 0;
    const qsizetype space = text.indexOf(QLatin1Char(' '));
    if (space > 0) {
        value = CAtof(text.left(space), point);
        pos = space + 1;
    }
    if (pos >= text.size() || text[pos] == slash)
        return value;
    const qsizetype over = text.indexOf(slash, pos);
    if (over < 0 || over + 1 >= text.size())
        return value;
    const double numerator = CAtof(text.mid(pos, over - pos), point);
    const double denominator = CAtof(text.mid(over + 1), point);
    return value + numerator / denominator;
}
