#include "typednumber.h"

#include <charconv>
#include <cmath>
#include <string>

namespace records {
namespace {

bool IsDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

} // namespace
} // namespace records

std::optional<double> ParseTypedNumber(const QString& text, QChar point, TypedNumberForm form) {
    const QString t = text.trimmed();
    const qsizetype n = t.size();
    qsizetype i = 0;
    std::string number;
    bool signed_ = false;
    auto sign = [&] {
        if (signed_ || i >= n || (t[i] != QLatin1Char('+') && t[i] != QLatin1Char('-')))
            return;
        if (t[i] == QLatin1Char('-'))
            number += '-';
        signed_ = true;
        ++i;
    };
    sign();
    if (form == TypedNumberForm::Money && i < n && t[i] == QLatin1Char('$')) {
        ++i;
        while (i < n && records::IsBlank(t[i]))
            ++i;
        sign(); // "$-12.50" as well as "-$12.50"
    }

    // The whole part: plain digits, or groups of three after a first group of one to three.
    const QChar group = point == QLatin1Char(',') ? QChar() : QLatin1Char(',');
    qsizetype digits = 0;
    qsizetype run = 0;
    bool grouped = false;
    while (i < n) {
        if (records::IsDigit(t[i])) {
            number += char(t[i].unicode());
            ++digits;
            ++run;
            ++i;
        } else if (!group.isNull() && t[i] == group) {
            // A separator needs one to three digits before it (three after the first) and
            // three after it.
            if (run == 0 || run > 3 || (grouped && run != 3))
                return std::nullopt;
            grouped = true;
            run = 0;
            ++i;
        } else {
            break;
        }
    }
    if (grouped && run != 3)
        return std::nullopt;

    if (i < n && t[i] == point) {
        ++i;
        number += '.';
        while (i < n && records::IsDigit(t[i])) {
            number += char(t[i].unicode());
            ++digits;
            ++i;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < n && (t[i] == QLatin1Char('e') || t[i] == QLatin1Char('E'))) {
        number += 'e';
        ++i;
        if (i < n && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
            number += char(t[i++].unicode());
        qsizetype exponent = 0;
        while (i < n && records::IsDigit(t[i])) {
            number += char(t[i].unicode());
            ++exponent;
            ++i;
        }
        if (!exponent)
            return std::nullopt;
    }
    if (i != n)
        return std::nullopt;

    double value = 0.0;
    const auto r = std::from_chars(number.data(), number.data() + number.size(), value);
    if (r.ec != std::errc() || r.ptr != number.data() + number.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}
