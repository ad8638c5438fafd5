#include "priceparse.h"

#include "numberformat.h"
#include "typednumber.h"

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

std::optional<double> ParsePrice(const QString& text, QChar point) {
    const QString t = text.trimmed();
    const qsizetype slash = t.indexOf(QLatin1Char('/'));
    if (slash < 0)
        return ParseTypedNumber(t, point, TypedNumberForm::Money);
    // [whole ]numerator/denominator: both parts of the fraction plain digits.
    auto digitsOnly = [](const QString& s) {
        if (s.isEmpty())
            return false;
        for (const QChar c : s) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        return true;
    };
    // No blank on either side of the slash: "10 /8" and "3/ 8" are no fractions.
    const QString denominatorText = t.mid(slash + 1);
    QString left = t.left(slash);
    double whole = 0.0;
    bool negative = false;
    const qsizetype space = left.lastIndexOf(QLatin1Char(' '));
    if (space >= 0) {
        const std::optional<double> w = ParseTypedNumber(left.left(space), point, TypedNumberForm::Money);
        if (!w)
            return std::nullopt;
        whole = *w;
        negative = std::signbit(whole);
        left = left.mid(space + 1);
    } else {
        // A sign or "$" may stand before a bare fraction: "-3/8", "$3/8".
        if (left.startsWith(QLatin1Char('-')) || left.startsWith(QLatin1Char('+'))) {
            negative = left.startsWith(QLatin1Char('-'));
            left = left.mid(1);
        }
        if (left.startsWith(QLatin1Char('$')))
            left = left.mid(1).trimmed();
    }
    if (!digitsOnly(left) || !digitsOnly(denominatorText))
        return std::nullopt;
    const double numerator = left.toDouble();
    const double denominator = denominatorText.toDouble();
    if (denominator == 0.0)
        return std::nullopt;
    const double fraction = numerator / denominator;
    const double value = negative ? whole - fraction : whole + fraction;
    if (!std::isfinite(value))
        return std::nullopt;
    return value;
}
