#pragma once
// Comma-separated text as RFC 4180 has it, for the export of a portfolio's
// holdings and history: one header line, then one line per record, every line
// ended by CR LF. A field holding a comma, a quote, a CR or an LF is put in
// quotes with its quotes doubled. The text is written as UTF-8 without a byte
// order mark.
//
// The field forms below never follow the user's locale, so a file reads the same
// on every machine: numbers with a point and no grouping or currency sign, dates
// in ISO 8601 (YYYY-MM-DD, with " HH:MM:SS" when the time is not midnight).
//
// A text a spreadsheet would run as a formula (one beginning with =, +, -, @, a
// tab or a CR, such as "=HYPERLINK(...)" or "+CMD") gets a leading apostrophe,
// so it shows as the text it is; a number such as -5 or -37.63 stays a number.
// Texts that already begin with apostrophes before such a character get one
// more, so the import (Unguarded) gives back every text exactly.

#include "oledatetime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class CCsvWriter {
public:
    // Appends one line of fields.
    void AddRow(const QStringList& fields);

    const QString& Text() const { return m_strText; }
    QByteArray ToUtf8() const { return m_strText.toUtf8(); }

    // The field as it stands in a line: guarded against formulas, and quoted
    // only when it has to be.
    static QString Field(const QString& text);
    // The text with the apostrophe taken off that Field puts before a formula.
    static QString Unguarded(const QString& cell);

    // An amount of money with two decimals, as the lists show it: -12.5 gives
    // -12.50. A value that rounds to zero gives 0.00, never -0.00; a value that is
    // not a number, or infinite, gives the empty field.
    static QString Amount(double value);
    // A number in full, without exponent: 1000000 gives 1000000, 12.5 gives 12.5.
    static QString Number(double value);
    // A date in ISO 8601; the empty field for a date that is null, invalid or
    // exactly 0.0 (no date: a holding that never had a quote).
    static QString Date(const COleDateTime& when);

private:
    QString m_strText;
};
