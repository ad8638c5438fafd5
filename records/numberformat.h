#pragma once
// The C printf forms the records show ("%.2f", "$ %.2f", "%g"), with the decimal
// separator of the user's locale. The separator is a setting of its own rather than
// the process locale, so the texts do not depend on which system locales are
// installed: start-up calls SetFromLocale(QLocale()), tests set ',' directly.

#include <QLocale>
#include <QString>

class CNumberFormat {
public:
    static void SetDecimalPoint(QChar point);
    static QChar DecimalPoint();
    static void SetFromLocale(const QLocale& locale);

    static QString Fixed2(double value);  // "%.2f"
    static QString Dollars(double value); // "$ %.2f"
    // "%g" with the platform's three-digit exponent: one million gives 1e+006.
    static QString General(double value);
    // A whole number with thousands commas (the comma whatever the locale).
    static QString Grouped(qint64 value);
};
