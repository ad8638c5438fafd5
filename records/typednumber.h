#pragma once
// Numbers as people type them into the dialogs and as other programs write them
// in their exports. The whole text must be the number (blanks around it are
// allowed): an optional sign, digits with the given decimal point and an
// optional exponent ("1.5e3"). Money may start with "$", a blank after it
// allowed ("$ 12.50", "-$12.50"). Thousands commas are accepted between groups
// of three digits ("1,234,567.50") wherever the decimal point is not itself a
// comma. Infinities, NaN, hexadecimal forms and values too large for a double
// are not numbers.

#include <QChar>
#include <QString>

#include <optional>

enum class TypedNumberForm {
    Plain, // no "$"
    Money, // a leading "$" allowed
};

std::optional<double> ParseTypedNumber(const QString& text, QChar point,
                                       TypedNumberForm form = TypedNumberForm::Plain);
