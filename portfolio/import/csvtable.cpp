#include "csvtable.h"

#include "cp1252.h"
#include "csvwriter.h"

#include <QStringDecoder>

namespace {

bool IsSepLine(const QString& text, QChar* separator) {
    if (!text.startsWith(QLatin1String("sep="), Qt::CaseInsensitive) || text.size() < 5)
        return false;
    const QChar c = text.at(4);
    if (c != u',' && c != u';' && c != u'\t')
        return false;
    if (text.size() > 5 && text.at(5) != u'\n' && text.at(5) != u'\r')
        return false;
    *separator = c;
    return true;
}

} // namespace

CsvEncoding GuessCsvEncoding(const QByteArray& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    return utf8.hasError() ? CsvEncoding::Windows1252 : CsvEncoding::Utf8;
}

QString DecodeCsv(const QByteArray& bytes, CsvEncoding encoding) {
    if (encoding == CsvEncoding::Windows1252)
        return FromCp1252(bytes.constData(), bytes.size());
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QChar GuessCsvSeparator(const QString& text) {
    QChar named;
    if (IsSepLine(text, &named))
        return named;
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

std::vector<CsvRecord> SplitCsv(const QString& text, QChar separator) {
    std::vector<CsvRecord> records;
    qsizetype i = 0;
    int line = 1;
    QChar named;
    if (IsSepLine(text, &named)) {
        while (i < text.size() && text.at(i) != u'\n')
            ++i;
        ++i;
        ++line;
    }
    const qsizetype n = text.size();
    while (i < n) {
        CsvRecord record;
        record.line = line;
        QString field;
        bool quoted = false;
        bool endOfRecord = false;
        while (i < n && !endOfRecord) {
            const QChar c = text.at(i++);
            if (quoted) {
                if (c == u'"') {
                    if (i < n && text.at(i) == u'"') {
                        field.append(u'"');
                        ++i;
                    } else {
                        quoted = false;
                    }
                } else {
                    if (c == u'\n')
                        ++line;
                    field.append(c);
                }
            } else if (c == u'"') {
                quoted = true;
            } else if (c == separator) {
                record.fields.append(CCsvWriter::Unguarded(field));
                field.clear();
            } else if (c == u'\n') {
                ++line;
                endOfRecord = true;
            } else if (c != u'\r') {
                field.append(c);
            }
        }
        record.fields.append(CCsvWriter::Unguarded(field));
        records.push_back(std::move(record));
    }
    return records;
}
