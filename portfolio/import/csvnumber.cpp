#include "csvnumber.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>
#include <string>

namespace portfolio {
namespace {

bool IsBlank(QChar c) {
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F) || c == QLatin1Char('\'');
}

bool IsCurrency(QChar c) {
    return c == u'$' || c == QChar(0x20AC) || c == QChar(0x00A3) || c == QChar(0x00A5);
}

// The text without blanks and currency signs, the sign taken off into negative,
// into out (no text made: a large import reads several numbers a row).
void Bare(const QString& text, QVarLengthArray<char16_t, 64>* out, bool* negative) {
    QVarLengthArray<char16_t, 64>& t = *out;
    for (QChar c : text) {
        if (!IsBlank(c) && !IsCurrency(c))
            t.append(c.unicode());
    }
    *negative = false;
    qsizetype first = 0;
    qsizetype end = t.size();
    if (end - first >= 2 && t[first] == u'(' && t[end - 1] == u')') {
        *negative = true;
        ++first;
        --end;
    }
    if (end > first && (t[first] == u'-' || t[first] == u'+')) {
        *negative = *negative != (t[first] == u'-');
        ++first;
    } else if (end > first && t[end - 1] == u'-') {
        *negative = !*negative;
        --end;
    }
    t.resize(end);
    if (first > 0)
        t.remove(0, first);
}

} // namespace
} // namespace portfolio

std::optional<double> ParseCsvNumber(const QString& text, bool decimalComma) {
    bool negative = false;
    QVarLengthArray<char16_t, 64> t;
    portfolio::Bare(text, &t, &negative);
    const QChar point = decimalComma ? u',' : u'.';
    const QChar group = decimalComma ? u'.' : u',';
    // The digits and the point, in plain ASCII for from_chars (QString::toDouble
    // was most of an import's time).
    std::string plain;
    plain.reserve(size_t(t.size()) + 1);
    bool seenPoint = false;
    bool grouped = false;
    int digits = 0;      // digits of the whole part
    int groupDigits = 0; // digits since the last group separator
    int allDigits = 0;
    for (const char16_t u : t) {
        const QChar c(u);
        if (c.isDigit() && c.unicode() < 128) {
            plain.push_back(char(c.unicode()));
            ++allDigits;
            if (!seenPoint) {
                ++digits;
                ++groupDigits;
            }
        } else if (c == point && !seenPoint) {
            if (grouped && groupDigits != 3)
                return std::nullopt;
            seenPoint = true;
            plain.push_back('.');
        } else if (c == group && !seenPoint) {
            // The first group has one to three digits, every later one three.
            if (grouped ? groupDigits != 3 : (digits == 0 || digits > 3))
                return std::nullopt;
            grouped = true;
            groupDigits = 0;
        } else {
            return std::nullopt;
        }
    }
    if (allDigits == 0 || (grouped && !seenPoint && groupDigits != 3))
        return std::nullopt;
    double value = 0.0;
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return negative ? -value : value;
}

bool GuessDecimalComma(const QStringList& cells, QChar separator) {
    CsvDecimalTally tally;
    for (const QString& cell : cells)
        tally.Add(cell);
    return tally.DecimalComma(separator);
}

void CsvDecimalTally::Add(const QString& cell) {
    int& comma = m_comma;
    int& point = m_point;
    const qsizetype lastComma = cell.lastIndexOf(u',');
    const qsizetype lastPoint = cell.lastIndexOf(u'.');
    if (lastComma >= 0 && lastPoint >= 0) {
        (lastComma > lastPoint ? comma : point) += 1;
        return;
    }
    const qsizetype at = std::max(lastComma, lastPoint);
    if (at < 0)
        return;
    const QChar c = cell.at(at);
    if (cell.count(c) > 1) {
        // Several of them can only group thousands.
        (c == u',' ? point : comma) += 1;
        return;
    }
    qsizetype after = 0;
    for (qsizetype i = at + 1; i < cell.size() && cell.at(i).isDigit(); ++i)
        ++after;
    // "1,234" reads either way; any other count of digits after it is a decimal part.
    if (after != 3)
        (c == u',' ? comma : point) += 1;
}

bool CsvDecimalTally::DecimalComma(QChar separator) const {
    if (m_comma != m_point)
        return m_comma > m_point;
    return separator == u';';
}
