#include "csvwriter.h"

#include <charconv>
#include <cmath>

namespace records {
namespace {

QString latin1Text(const char* first, const char* last) {
    return QString::fromLatin1(first, last - first);
}

bool startsFormula(QChar c) {
    return c == u'=' || c == u'+' || c == u'-' || c == u'@' || c == u'\t' || c == u'\r';
}

// -5, +12, -37.63: what a spreadsheet reads as a number, never as a formula.
bool isPlainNumber(const QString& text) {
    qsizetype i = (text.startsWith(u'-') || text.startsWith(u'+')) ? 1 : 0;
    bool digits = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c >= u'0' && c <= u'9')
            digits = true;
        else if (c == u'.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// Apostrophes, then a character that starts a formula.
bool needsGuard(const QString& text) {
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == u'\'')
        ++i;
    return i < text.size() && startsFormula(text.at(i)) && (i > 0 || !isPlainNumber(text));
}

} // namespace
} // namespace records

void CCsvWriter::AddRow(const QStringList& fields) {
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            m_strText += QLatin1Char(',');
        m_strText += Field(fields.at(i));
    }
    m_strText += QLatin1String("\r\n");
}

QString CCsvWriter::Unguarded(const QString& cell) {
    return cell.startsWith(u'\'') && records::needsGuard(cell) ? cell.mid(1) : cell;
}

QString CCsvWriter::Field(const QString& plain) {
    const QString text = records::needsGuard(plain) ? QLatin1Char('\'') + plain : plain;
    bool quote = false;
    for (QChar c : text) {
        if (c == u',' || c == u'"' || c == u'\r' || c == u'\n') {
            quote = true;
            break;
        }
    }
    if (!quote)
        return text;
    QString out = text;
    out.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + out + QLatin1Char('"');
}

QString CCsvWriter::Amount(double value) {
    if (!std::isfinite(value))
        return QString();
    // to_chars rounds as printf does and never looks at any locale.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
    QString out = records::latin1Text(buf, r.ptr);
    if (out == QLatin1String("-0.00"))
        out.remove(0, 1);
    return out;
}

QString CCsvWriter::Number(double value) {
    if (!std::isfinite(value))
        return QString();
    if (value == 0.0)
        return QStringLiteral("0"); // also for -0.0
    // The shortest text that reads back as the same double, in fixed notation.
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return records::latin1Text(buf, r.ptr);
}

QString CCsvWriter::Date(const COleDateTime& when) {
    if (when.GetStatus() != COleDateTime::valid || when.m_dt == 0.0)
        return QString();
    const QDateTime dt = when.ToQDateTime();
    if (!dt.isValid())
        return QString();
    QString out = dt.date().toString(Qt::ISODate);
    if (dt.time() != QTime(0, 0))
        out += QLatin1Char(' ') + dt.time().toString(Qt::ISODate);
    return out;
}
