#include "csvtable.h"

#include "cp1252.h"
#include "csvwriter.h"

#include <cstring>

namespace portfolio {
namespace {

// The length of the byte order mark at the start, 0 when none.
qsizetype BomLength(QByteArrayView bytes) {
    return bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
}

// Where the "sep=" line ends (after its line break), 0 when there is none.
qsizetype SepLineEnd(QByteArrayView utf8, char* separator) {
    if (utf8.size() < 5 || !(utf8.first(4).compare("sep=", Qt::CaseInsensitive) == 0))
        return 0;
    const char c = utf8[4];
    if (c != ',' && c != ';' && c != '\t')
        return 0;
    qsizetype end = 5;
    if (end < utf8.size() && utf8[end] != '\n' && utf8[end] != '\r')
        return 0;
    if (end < utf8.size() && utf8[end] == '\r')
        ++end;
    if (end < utf8.size() && utf8[end] == '\n')
        ++end;
    *separator = c;
    return end;
}

bool IsCsvBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace
} // namespace portfolio

CsvEncoding GuessCsvEncoding(QByteArrayView bytes) {
    // A strict reading of UTF-8: no overlong forms, surrogates or code points beyond U+10FFFF.
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        int more = 0;
        unsigned min = 0;
        unsigned cp = 0;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
            min = 0x80;
            cp = c & 0x1F;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            min = 0x800;
            cp = c & 0x0F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            min = 0x10000;
            cp = c & 0x07;
        } else {
            return CsvEncoding::Windows1252;
        }
        for (int k = 1; k <= more; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return CsvEncoding::Windows1252;
            cp = (cp << 6) | (p[i + k] & 0x3F);
        }
        if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return CsvEncoding::Windows1252;
        i += more + 1;
    }
    return CsvEncoding::Utf8;
}

QString DecodeCsv(const QByteArray& bytes, CsvEncoding encoding) {
    if (encoding == CsvEncoding::Windows1252)
        return FromCp1252(bytes.constData(), bytes.size());
    return QString::fromUtf8(QByteArrayView(bytes).sliced(portfolio::BomLength(bytes)));
}

QByteArray CsvUtf8(const QByteArray& bytes, CsvEncoding encoding) {
    if (encoding == CsvEncoding::Windows1252)
        return FromCp1252(bytes.constData(), bytes.size()).toUtf8();
    const qsizetype bom = portfolio::BomLength(bytes);
    return bom == 0 ? bytes : bytes.sliced(bom);
}

QChar GuessCsvSeparator(const QString& text) {
    char named = 0;
    const QByteArray head = text.left(8).toLatin1();
    if (portfolio::SepLineEnd(head, &named) > 0)
        return QChar::fromLatin1(named);
    int comma = 0;
    int semicolon = 0;
    int tab = 0;
    bool quoted = false;
    for (QChar c : text) {
        if (c == u'"')
            quoted = !quoted;
        else if (quoted)
            continue;
        else if (c == u'\n' || c == u'\r')
            break;
        else if (c == u',')
            ++comma;
        else if (c == u';')
            ++semicolon;
        else if (c == u'\t')
            ++tab;
    }
    if (semicolon > comma && semicolon >= tab)
        return u';';
    if (tab > comma && tab > semicolon)
        return u'\t';
    return u',';
}

QChar CsvSepLine(QByteArrayView utf8) {
    char named = 0;
    if (portfolio::SepLineEnd(utf8, &named) == 0)
        return QChar();
    return QChar::fromLatin1(named);
}

int CsvRecords::FieldCount(qsizetype record) const {
    const quint32 first = m_records[size_t(record)].field;
    const quint32 next = size_t(record) + 1 < m_records.size() ? m_records[size_t(record) + 1].field
                                                               : quint32(m_fieldEnd.size());
    return int(next - first);
}

QString CsvRecords::Field(qsizetype record, int field) const {
    if (field < 0 || field >= FieldCount(record))
        return QString();
    const size_t i = m_records[size_t(record)].field + size_t(field);
    const quint32 begin = i == 0 ? 0 : m_fieldEnd[i - 1];
    // The apostrophe the program's own export puts before a formula goes.
    return CCsvWriter::Unguarded(
        QString::fromUtf8(m_text.constData() + begin, qsizetype(m_fieldEnd[i] - begin)));
}

// Numbers and dates only: no formula guard to undo (a number is never guarded).
void CsvRecords::FieldInto(qsizetype record, int field, QString* out) const {
    if (field < 0 || field >= FieldCount(record)) {
        out->resize(0);
        return;
    }
    const size_t i = m_records[size_t(record)].field + size_t(field);
    const quint32 begin = i == 0 ? 0 : m_fieldEnd[i - 1];
    const qsizetype n = qsizetype(m_fieldEnd[i] - begin);
    const char* p = m_text.constData() + begin;
    out->resize(n);
    QChar* to = out->data();
    for (qsizetype k = 0; k < n; ++k) {
        if (static_cast<unsigned char>(p[k]) >= 0x80) {
            *out = QString::fromUtf8(p, n);
            return;
        }
        to[k] = QLatin1Char(p[k]);
    }
}

QStringList CsvRecords::Fields(qsizetype record) const {
    QStringList out;
    const int n = FieldCount(record);
    out.reserve(n);
    for (int f = 0; f < n; ++f)
        out << Field(record, f);
    return out;
}

bool CsvRecords::IsBlank(qsizetype record) const {
    const size_t first = m_records[size_t(record)].field;
    const size_t n = size_t(FieldCount(record));
    const quint32 begin = first == 0 ? 0 : m_fieldEnd[first - 1];
    const quint32 end = n == 0 ? begin : m_fieldEnd[first + n - 1];
    for (quint32 i = begin; i < end; ++i) {
        if (!portfolio::IsCsvBlank(m_text[qsizetype(i)]))
            return false;
    }
    return true;
}

CsvRecords SplitCsv(QByteArrayView utf8, char separator, int* openQuoteLine, int maxRecords) {
    CsvRecords out;
    if (openQuoteLine)
        *openQuoteLine = 0;
    char named = 0;
    qsizetype i = portfolio::SepLineEnd(utf8, &named);
    int line = i > 0 ? 2 : 1;
    const char* p = utf8.data();
    const qsizetype n = utf8.size();
    // The texts are never longer than the file; one block spares a copy per field.
    out.m_text.reserve(n - i);
    out.m_fieldEnd.reserve(size_t((n - i) / 8 + 1));
    out.m_records.reserve(size_t((n - i) / 64 + 1));
    QByteArray& text = out.m_text;
    auto endField = [&] { out.m_fieldEnd.push_back(quint32(text.size())); };
    while (i < n) {
        if (maxRecords > 0 && out.Count() >= maxRecords)
            break;
        out.m_records.push_back({quint32(out.m_fieldEnd.size()), line});
        bool atFieldStart = true;
        bool endOfRecord = false;
        while (i < n && !endOfRecord) {
            const char c = p[i++];
            if (c == '"' && atFieldStart) {
                // A quoted field runs to the quote that is not doubled.
                const int opened = line;
                bool closed = false;
                while (i < n) {
                    // Up to the next quote in one piece, counting the line breaks in it.
                    const char* quote = static_cast<const char*>(memchr(p + i, '"', size_t(n - i)));
                    const qsizetype end = quote ? quote - p : n;
                    for (qsizetype k = i; k < end; ++k) {
                        if (p[k] == '\n' || (p[k] == '\r' && (k + 1 >= n || p[k + 1] != '\n')))
                            ++line;
                    }
                    text.append(p + i, end - i);
                    i = end;
                    if (!quote)
                        break;
                    ++i;
                    if (i < n && p[i] == '"') {
                        text.append('"');
                        ++i;
                        continue;
                    }
                    closed = true;
                    break;
                }
                if (!closed) {
                    if (openQuoteLine)
                        *openQuoteLine = opened;
                    return CsvRecords();
                }
                atFieldStart = false;
            } else if (c == ' ' && atFieldStart) {
                // Blanks before a field's opening quote; the cells are trimmed anyway.
                continue;
            } else if (c == separator) {
                endField();
                atFieldStart = true;
            } else if (c == '\n') {
                ++line;
                endOfRecord = true;
            } else if (c == '\r') {
                // CR LF or a CR alone end the line alike.
                if (i < n && p[i] == '\n')
                    ++i;
                ++line;
                endOfRecord = true;
            } else {
                const qsizetype start = i - 1;
                while (i < n && p[i] != separator && p[i] != '\n' && p[i] != '\r')
                    ++i;
                text.append(p + start, i - start);
                atFieldStart = false;
            }
        }
        endField();
    }
    return out;
}
