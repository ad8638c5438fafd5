#pragma once
// A CSV file as rows of texts: its encoding (UTF-8 or Windows-1252), its field
// separator (comma, semicolon or tab) and the quoting of spreadsheet exports
// (fields in double quotes may hold separators, line breaks and doubled quotes).

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

enum class CsvEncoding { Utf8, Windows1252 };

// UTF-8 when the bytes are valid UTF-8 (a byte order mark or plain ASCII
// included), Windows-1252 otherwise.
CsvEncoding GuessCsvEncoding(const QByteArray& bytes);
// The text of the bytes; a UTF-8 byte order mark goes.
QString DecodeCsv(const QByteArray& bytes, CsvEncoding encoding);

// The separator of the first line: the one of comma, semicolon and tab found most
// often outside quotes (comma when none), or the one a "sep=" line names.
QChar GuessCsvSeparator(const QString& text);

struct CsvRecord {
    int line = 0; // the line of the file where the record starts, from 1
    QStringList fields;
};

// Every record of the text; a first line "sep=;" is not a record.
std::vector<CsvRecord> SplitCsv(const QString& text, QChar separator);
