#include "importsettings.h"

#include "csvnumber.h"

CsvImportTable ReadImportTable(const QByteArray& bytes, const CsvImportSettings& settings) {
    std::vector<CsvRecord> records = SplitCsv(DecodeCsv(bytes, settings.encoding), settings.separator);
    CsvImportTable table;
    size_t first = 0;
    // Blank lines before the header are not the header.
    while (first < records.size() && records[first].fields.join(QString()).trimmed().isEmpty())
        ++first;
    if (first < records.size()) {
        table.header = records[first].fields;
        for (QString& h : table.header)
            h = h.trimmed();
        table.rows.assign(std::make_move_iterator(records.begin() + qsizetype(first) + 1),
                          std::make_move_iterator(records.end()));
    }
    return table;
}

void GuessNumberAndDateForms(const CsvImportTable& table, CsvImportSettings* s) {
    QStringList numbers;
    QStringList dates;
    auto cell = [](const CsvRecord& r, int column) {
        return column >= 0 && column < r.fields.size() ? r.fields[column].trimmed() : QString();
    };
    for (const CsvRecord& r : table.rows) {
        for (ImportRole role :
             {ImportRole::Quantity, ImportRole::Price, ImportRole::Commission, ImportRole::Amount})
            numbers << cell(r, s->columns[size_t(role)]);
        dates << cell(r, s->columns[size_t(ImportRole::Date)]);
    }
    s->decimalComma = GuessDecimalComma(numbers, s->separator);
    s->dateForm = GuessDateForm(dates);
}

CsvImportSettings GuessImportSettings(const QByteArray& bytes) {
    CsvImportSettings s;
    s.encoding = GuessCsvEncoding(bytes);
    s.separator = GuessCsvSeparator(DecodeCsv(bytes, s.encoding));
    const CsvImportTable table = ReadImportTable(bytes, s);
    s.columns = GuessImportColumns(table.header);
    GuessNumberAndDateForms(table, &s);
    return s;
}
