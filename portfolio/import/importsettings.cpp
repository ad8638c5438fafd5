#include "importsettings.h"

#include "csvnumber.h"

#include <QLocale>

namespace portfolio {
namespace {

struct HeaderChoice {
    QChar separator;
    int line = 0;
    int score = -1;
    int fields = 0;
};

// The record among the first lines whose words map most roles, split by separator.
HeaderChoice BestHeader(const QByteArray& utf8, QChar separator) {
    HeaderChoice best{separator, 0, -1, 0};
    int open = 0;
    const CsvRecords head = SplitCsv(utf8, char(separator.unicode()), &open, kHeaderSearchLines);
    for (qsizetype r = 0; r < head.Count() && head.Line(r) <= kHeaderSearchLines; ++r) {
        if (head.IsBlank(r))
            continue;
        const QStringList fields = head.Fields(r);
        const int score = MappedRoleCount(GuessImportColumns(fields));
        if (best.line == 0 || score > best.score || (score == best.score && fields.size() > best.fields))
            best = {separator, head.Line(r), score, int(fields.size())};
    }
    return best;
}

} // namespace
} // namespace portfolio

CsvImportTable ReadImportTable(const QByteArray& bytes, const CsvImportSettings& settings) {
    CsvImportTable table;
    table.records =
        SplitCsv(CsvUtf8(bytes, settings.encoding), char(settings.separator.unicode()), &table.openQuoteLine);
    qsizetype first = 0;
    // Blank lines (and a broker's preamble) before the header are not the header.
    while (first < table.records.Count() &&
           (table.records.IsBlank(first) || table.records.Line(first) < settings.headerLine))
        ++first;
    if (first < table.records.Count()) {
        table.header = table.records.Fields(first);
        for (QString& h : table.header)
            h = h.trimmed();
        table.headerLine = table.records.Line(first);
        table.firstRow = first + 1;
    } else {
        table.firstRow = table.records.Count();
    }
    return table;
}

void GuessHeader(const QByteArray& bytes, CsvImportSettings* s, bool keepSeparator) {
    const QByteArray utf8 = CsvUtf8(bytes, s->encoding);
    const QChar named = CsvSepLine(utf8);
    QList<QChar> candidates;
    if (keepSeparator)
        candidates << s->separator;
    else if (!named.isNull())
        candidates << named;
    else
        candidates << u',' << u';' << u'\t';
    portfolio::HeaderChoice best;
    for (QChar c : candidates) {
        const portfolio::HeaderChoice h = portfolio::BestHeader(utf8, c);
        if (h.line != 0 &&
            (best.line == 0 || h.score > best.score || (h.score == best.score && h.fields > best.fields)))
            best = h;
    }
    if (best.score < 2) {
        // No line reads as a header: the first line with the old rule.
        s->separator = keepSeparator || !named.isNull()
                           ? candidates.front()
                           : GuessCsvSeparator(QString::fromUtf8(utf8.left(64 * 1024)));
        s->headerLine = 0;
        return;
    }
    s->separator = best.separator;
    s->headerLine = best.line;
}

void GuessNumberAndDateForms(const CsvImportTable& table, CsvImportSettings* s) {
    CsvDecimalTally numbers;
    CsvDateFormTally dates;
    QList<int> numberColumns;
    for (ImportRole role : {ImportRole::Quantity, ImportRole::Price, ImportRole::Commission,
                            ImportRole::Amount, ImportRole::Tax, ImportRole::Profit})
        numberColumns << s->columns.Columns(role);
    const int date = s->columns.Column(ImportRole::Date);
    const int saleDate = s->columns.Column(ImportRole::SaleDate);
    QString cell;
    for (qsizetype r = 0; r < table.RowCount(); ++r) {
        for (int c : numberColumns) {
            table.CellInto(r, c, &cell);
            numbers.Add(cell);
        }
        for (int c : {date, saleDate}) {
            if (c >= 0) {
                table.CellInto(r, c, &cell);
                dates.Add(cell);
            }
        }
    }
    s->decimalComma = numbers.DecimalComma(s->separator);
    s->dateForm = dates.Form();
}

CsvImportSettings GuessImportSettings(const QByteArray& bytes, CsvImportTable* read) {
    CsvImportSettings s;
    s.encoding = GuessCsvEncoding(bytes);
    GuessHeader(bytes, &s, false);
    CsvImportTable table = ReadImportTable(bytes, s);
    s.columns = GuessImportColumns(table.header);
    GuessNumberAndDateForms(table, &s);
    s.currency = LocaleCurrency();
    if (read)
        *read = std::move(table);
    return s;
}

DateAmbiguity FindDateAmbiguity(const CsvImportTable& table, const CsvImportSettings& s) {
    DateAmbiguity out;
    bool differ = false;
    for (qsizetype r = 0; r < table.RowCount(); ++r) {
        if (table.IsBlank(r))
            continue;
        bool rowDiffers = false;
        for (int c : {s.columns.Column(ImportRole::Date), s.columns.Column(ImportRole::SaleDate)}) {
            if (c < 0)
                continue;
            const QString text = table.Cell(r, c).trimmed();
            if (text.isEmpty())
                continue;
            if (text.size() >= 4 && text.at(0).isDigit() && text.at(1).isDigit() && text.at(2).isDigit() &&
                text.at(3).isDigit())
                return DateAmbiguity(); // a year first: ISO, one reading only
            if (text.contains(u'.'))
                return DateAmbiguity(); // dots are a European writing: 01.03.2024 is 1 March
            const std::optional<COleDateTime> us = ParseCsvDate(text, CsvDateForm::Us);
            const std::optional<COleDateTime> eu = ParseCsvDate(text, CsvDateForm::European);
            if (!us && !eu)
                continue; // no date either way ("Total"): the row is refused on its own
            if (!us || !eu)
                return DateAmbiguity();
            if (us->GetMonth() != eu->GetMonth())
                rowDiffers = true;
        }
        if (rowDiffers) {
            differ = true;
            if (out.examples.size() < 2)
                out.examples << r;
        }
    }
    out.ambiguous = differ;
    if (!differ)
        out.examples.clear();
    return out;
}

CsvDateForm LocaleDateForm() {
    const QString format = QLocale().dateFormat(QLocale::ShortFormat);
    for (QChar c : format) {
        if (c == u'd')
            return CsvDateForm::European;
        if (c == u'M')
            return CsvDateForm::Us;
        if (c == u'y')
            return CsvDateForm::Iso;
    }
    return CsvDateForm::Us;
}

QString LocaleCurrency() {
    const QString code = QLocale().currencySymbol(QLocale::CurrencyIsoCode);
    return code.isEmpty() ? QStringLiteral("USD") : code;
}
