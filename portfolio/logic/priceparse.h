#pragma once
// Numbers read from text the way the C library's decimal conversion reads them:
// the leading number of the text (blanks skipped, a sign, digits with a decimal
// point, an exponent), 0 when the text starts with no number. Shared by every
// window that reads quote texts or typed prices.

#include "numberformat.h"

#include <QChar>
#include <QString>

#include <optional>

// The leading number of text; point is the decimal separator accepted besides
// nothing else. Infinities, NaN and hexadecimal forms are not numbers here.
double CAtof(const QString& text, QChar point = QLatin1Char('.'));

// A quote's volume text ("1,234,567"): the number made of all its decimal digits
// in order, every other character skipped; no digits give 0.
double VolumeNumber(const QString& text);

// A typed price: a decimal ("12.5", "$1,234.50" as in typednumber.h), a
// fraction ("3/8") or a whole number and a fraction ("10 3/8", "$10 3/8"), read
// with point as the decimal point. Anything else, a zero denominator among it,
// is no price (empty). The sign is kept; refusing a negative price is the
// caller's rule.
std::optional<double> ParsePrice(const QString& text, QChar point = CNumberFormat::DecimalPoint());
