#pragma once
// A CSV file as rows of texts: its encoding (UTF-8 or Windows-1252), its field
// separator (comma, semicolon or tab) and the quoting of spreadsheet exports
// (a field that starts with a double quote may hold separators, line breaks and
// doubled quotes). Lines end in LF, CR LF or CR alone. The texts of all fields
// are kept in one block, so a large file costs little more than its bytes.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

enum class CsvEncoding { Utf8, Windows1252 };

// UTF-8 when the bytes are valid UTF-8 (a byte order mark or plain ASCII
// included), Windows-1252 otherwise.
CsvEncoding GuessCsvEncoding(QByteArrayView bytes);
// The text of the bytes; a UTF-8 byte order mark goes.
QString DecodeCsv(const QByteArray& bytes, CsvEncoding encoding);
// The bytes as UTF-8 without a byte order mark: the same bytes, not copied, for UTF-8.
QByteArray CsvUtf8(const QByteArray& bytes, CsvEncoding encoding);

// The separator of the first line: the one of comma, semicolon and tab found most
// often outside quotes (comma when none), or the one a "sep=" line names.
QChar GuessCsvSeparator(const QString& text);
// The separator a first line "sep=;" names; none otherwise.
QChar CsvSepLine(QByteArrayView utf8);

class CsvRecords {
public:
    qsizetype Count() const { return qsizetype(m_records.size()); }
    // The line of the file where the record starts, from 1.
    int Line(qsizetype record) const { return m_records[size_t(record)].line; }
    int FieldCount(qsizetype record) const;
    // The text of a field, the empty text beyond the record's fields.
    QString Field(qsizetype record, int field) const;
    QStringList Fields(qsizetype record) const;
    // The same text into out, whose room is used again: for cells only looked at.
    void FieldInto(qsizetype record, int field, QString* out) const;
    // Whether every field is empty or blanks.
    bool IsBlank(qsizetype record) const;

private:
    friend CsvRecords SplitCsv(QByteArrayView utf8, char separator, int* openQuoteLine, int maxRecords);
    struct Start {
        quint32 field; // index of its first field in m_fieldEnd
        int line;
    };
    QByteArray m_text;               // every field's text, quotes undone, UTF-8
    std::vector<quint32> m_fieldEnd; // where each field ends in m_text
    std::vector<Start> m_records;
};

// Every record of the UTF-8 text; a first line "sep=;" is not a record. A quote
// that is never closed gives no records and the line where it opened in
// openQuoteLine (0 otherwise). maxRecords > 0 stops after that many.
CsvRecords SplitCsv(QByteArrayView utf8, char separator, int* openQuoteLine = nullptr, int maxRecords = 0);
