#pragma once
// Share counts with up to six decimals: funds, reinvested dividends and
// brokers' fractional trades all give them. The one place that reads a typed or
// imported count and that writes one for a dialog field or a list cell, so every
// window and the import agree on what a count is and how it looks.

#include <QChar>
#include <QString>

inline constexpr int kShareDecimals = 6;

enum class ShareCountError {
    None,
    NotANumber,      // no number at all, or text after it
    TooManyDecimals, // a finer count than a millionth of a share
};

// A count typed or read from a file: "100", "0.5", "1,250.125", blanks around it
// allowed, with the decimal point given (thousands commas as in typednumber.h).
// A sign is read as typed; whether a negative count is allowed is the caller's
// rule. value is set only when the result is None.
ShareCountError ParseShareCount(const QString& text, QChar point, double* value);

// A count as a dialog field shows it, so it reads back the same: a whole number
// in full ("100", "2500000"), a fraction with up to six decimals and no trailing
// zeros ("0.3" for 0.30000000000000004, "12.345678").
QString FormatShareCount(double shares, QChar point);

// True when shares sits on a millionth of a share, up to what a double can
// tell apart: the finest count a dialog or the import takes.
bool IsWholeShareMillionths(double shares);

// The count rounded to six decimals.
double RoundShareCount(double shares);
// True when a and b are one count once rounded to six decimals: selling the
// shown count of a holding sells all of it.
bool SameShareCount(double a, double b);
