#pragma once
// How a CSV file of transactions is read: what was detected, which the import
// dialog and the command line let the user change.

#include "csvdate.h"
#include "csvtable.h"
#include "importcolumns.h"

#include <QByteArray>
#include <QHash>
#include <QSet>

struct CsvImportSettings {
    CsvEncoding encoding = CsvEncoding::Utf8;
    QChar separator = u',';
    // The line of the header, from 1 (0: the first line that is not blank).
    int headerLine = 0;
    bool decimalComma = false;
    CsvDateForm dateForm = CsvDateForm::Iso;
    ImportColumns columns;
    // The portfolio's money as the file's Currency column writes it ("USD");
    // rows in another currency are not booked.
    QString currency;
    // What a type value books, over what its words say: "Sparplan" -> Purchase.
    // The keys are the values as the file writes them, any case.
    QHash<QString, ImportKind> typeMap;
    // The lines of rows already in the history that are to be booked again.
    QSet<int> bookAgain;
};

// A file's records: the header and the rows after it.
struct CsvImportTable {
    QStringList header;
    int headerLine = 0;
    CsvRecords records;
    qsizetype firstRow = 0; // the record after the header
    // The line where a quote opened that is never closed (0: none): the file is refused.
    int openQuoteLine = 0;

    qsizetype RowCount() const { return records.Count() - firstRow; }
    int Line(qsizetype row) const { return records.Line(firstRow + row); }
    QString Cell(qsizetype row, int column) const { return records.Field(firstRow + row, column); }
    void CellInto(qsizetype row, int column, QString* out) const {
        records.FieldInto(firstRow + row, column, out);
    }
    QStringList Fields(qsizetype row) const { return records.Fields(firstRow + row); }
    bool IsBlank(qsizetype row) const { return records.IsBlank(firstRow + row); }
};

// The lines a header is looked for in.
constexpr int kHeaderSearchLines = 30;

// Reads the bytes with the encoding, separator and header line of settings.
CsvImportTable ReadImportTable(const QByteArray& bytes, const CsvImportSettings& settings);

// Everything guessed from the file: encoding, separator and header line (the
// line among the first 30 whose words map most columns), then the columns from
// the header, the decimal form from the number columns and the date form from
// the date columns.
// table, when given, gets the file read with them.
CsvImportSettings GuessImportSettings(const QByteArray& bytes, CsvImportTable* table = nullptr);
// The separator and header line again for the encoding of settings (keepSeparator:
// the user chose the separator).
void GuessHeader(const QByteArray& bytes, CsvImportSettings* settings, bool keepSeparator);
// The decimal and date forms again for the columns of settings (after the user
// changed the mapping or the separator).
void GuessNumberAndDateForms(const CsvImportTable& table, CsvImportSettings* settings);

// Two readings of dates that both fit every date of the file, and rows that read
// differently under them.
struct DateAmbiguity {
    bool ambiguous = false;
    QList<qsizetype> examples; // up to two rows
};
// Whether every date of the date columns reads both as US and as European dates
// and some read differently (1/3/2024: 3 January or 1 March). Dates with dots
// (01.03.2024) are European: the US order is not written so.
DateAmbiguity FindDateAmbiguity(const CsvImportTable& table, const CsvImportSettings& settings);
// The order of the user's locale: European when its short date puts the day first.
CsvDateForm LocaleDateForm();
// The money of the user's locale, as an ISO code ("USD").
QString LocaleCurrency();
