#pragma once
// Numbers as spreadsheet and broker exports write them: a decimal point or a
// decimal comma, the other one (or a blank or an apostrophe) grouping the
// thousands, a currency sign, a leading or trailing minus, or parentheses for a
// negative amount.

#include <QString>
#include <QStringList>

#include <optional>

// The number in text, or none when it is not one (empty, letters, groups that are
// not of three digits, two decimal separators).
std::optional<double> ParseCsvNumber(const QString& text, bool decimalComma);

// Whether the cells read best with a decimal comma: each cell that can only be
// read one way counts for its form; without any such cell a semicolon-separated
// file (the form of the countries that write a decimal comma) says comma.
bool GuessDecimalComma(const QStringList& cells, QChar separator);

// The same guess over cells given one at a time.
class CsvDecimalTally {
public:
    void Add(const QString& cell);
    bool DecimalComma(QChar separator) const;

private:
    int m_comma = 0;
    int m_point = 0;
};
