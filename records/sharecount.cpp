#include "sharecount.h"

#include "typednumber.h"

#include <algorithm>
#include <cmath>

namespace records {
namespace {

constexpr double kScale = 1e6; // 10 ^ kShareDecimals

} // namespace
} // namespace records

ShareCountError ParseShareCount(const QString& text, QChar point, double* value) {
    const std::optional<double> v = ParseTypedNumber(text, point);
    if (!v)
        return ShareCountError::NotANumber;
    if (!IsWholeShareMillionths(*v))
        return ShareCountError::TooManyDecimals;
    *value = *v;
    return ShareCountError::None;
}

bool IsWholeShareMillionths(double shares) {
    const double scaled = shares * records::kScale;
    return std::abs(scaled - std::round(scaled)) <= 1e-9 * std::max(1.0, std::abs(scaled));
}

double RoundShareCount(double shares) {
    if (!std::isfinite(shares) || std::abs(shares) >= 1e15)
        return shares;
    return std::round(shares * records::kScale) / records::kScale;
}

bool SameShareCount(double a, double b) {
    return RoundShareCount(a) == RoundShareCount(b);
}

QString FormatShareCount(double shares, QChar point) {
    const double rounded = RoundShareCount(shares);
    QString text = rounded == std::floor(rounded) ? QString::number(rounded, 'g', 15)
                                                  : QString::number(rounded, 'f', kShareDecimals);
    if (text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (point != QLatin1Char('.'))
        text.replace(QLatin1Char('.'), point);
    return text;
}
