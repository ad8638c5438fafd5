// Reading CSV exports: numbers, dates, encodings, separators, quoting, the
// columns guessed from headers and the kinds named by type texts.

#include "csvdate.h"
#include "csvnumber.h"
#include "csvtable.h"
#include "csvwriter.h"
#include "importcolumns.h"

#include <QTest>

using namespace Qt::StringLiterals;

// Table-driven checks of the CSV reading functions. A slot ending in _data lays out named rows of
// input and expected result, and the slot of the same name without the ending runs once for each
// row and fetches the columns by name, so the values streamed into a row must follow the order and
// types of its addColumn calls. Most slots hand a text straight to one parser or guesser; split
// first checks the guessed separator and then splits with it, and exportReadsBack sends texts
// through the writer and back. The slots share no state. The two declarations let the types serve
// as test columns.
Q_DECLARE_METATYPE(CsvDateForm)
Q_DECLARE_METATYPE(CsvEncoding)

class TestCsvImportRead : public QObject {
    Q_OBJECT

private slots:
    void number_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("decimalComma");
        QTest::addColumn<bool>("ok");
        // Ignored when ok is false; the 0.0 in those rows only fills the column.
        QTest::addColumn<double>("value");
        QTest::newRow("plain") << u"12.5"_s << false << true << 12.5;
        QTest::newRow("whole") << u"100"_s << false << true << 100.0;
        QTest::newRow("fraction of a share") << u"0.123456"_s << false << true << 0.123456;
        // This row and the next write the same number in two conventions. The flag swaps the roles
        // of comma and point: 1,234,567.89 without it and 1.234.567,89 with it both give
        // 1234567.89.
        QTest::newRow("thousands, point") << u"1,234,567.89"_s << false << true << 1234567.89;
        QTest::newRow("thousands, comma") << u"1.234.567,89"_s << true << true << 1234567.89;
        QTest::newRow("decimal comma") << u"12,5"_s << true << true << 12.5;
        QTest::newRow("blank groups") << u"1 234,50"_s << true << true << 1234.5;
        QTest::newRow("apostrophe groups") << u"1'234.50"_s << false << true << 1234.5;
        QTest::newRow("currency before") << u"$1,000.00"_s << false << true << 1000.0;
        QTest::newRow("currency after") << u"9,99 \u20AC"_s << true << true << 9.99;
        QTest::newRow("minus") << u"-3.25"_s << false << true << -3.25;
        // The sign may stand before the digits, between currency and digits, or after the digits;
        // the three rows from "minus" on expect -3.25 for each.
        QTest::newRow("minus after currency") << u"$-3.25"_s << false << true << -3.25;
        QTest::newRow("trailing minus") << u"3.25-"_s << false << true << -3.25;
        // Parentheses negate, as in accounting: (1,200.00) is -1200, with the group comma still
        // allowed inside them.
        QTest::newRow("parentheses") << u"(1,200.00)"_s << false << true << -1200.0;
        QTest::newRow("leading point") << u".5"_s << false << true << 0.5;
        // From here on the rows expect no value instead of zero, so that a caller can tell an
        // unreadable cell from a real 0.
        QTest::newRow("empty") << u""_s << false << false << 0.0;
        QTest::newRow("letters") << u"abc"_s << false << false << 0.0;
        QTest::newRow("number and letters") << u"12abc"_s << false << false << 0.0;
        QTest::newRow("two decimal points") << u"1.2.3"_s << false << false << 0.0;
        // Grouping is strict. In 1,23,456.00 the middle group has two digits, and in the next row
        // the first group of 1234,567 has four, so neither is a number.
        QTest::newRow("group of two") << u"1,23,456.00"_s << false << false << 0.0;
        QTest::newRow("first group of four") << u"1234,567"_s << false << false << 0.0;
        // With the point as decimal mark, the comma in 1.234,5 would be a group mark among the
        // decimals, which is refused.
        QTest::newRow("group after the point") << u"1.234,5"_s << false << false << 0.0;
        QTest::newRow("only a sign") << u"-"_s << false << false << 0.0;
        // The same text gives 12.5 in the "decimal comma" row. Here the comma can only group, and
        // a single digit is no group, so the expected result is a refusal and not 125.
        QTest::newRow("comma where a point is the decimal") << u"12,5"_s << false << false << 0.0;
        QTest::newRow("infinity") << u"inf"_s << false << false << 0.0;
    }
    void number() {
        QFETCH(QString, text);
        QFETCH(bool, decimalComma);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const std::optional<double> v = ParseCsvNumber(text, decimalComma);
        // A failed QCOMPARE leaves the function, so v is dereferenced below only after it was
        // found to hold a value.
        QCOMPARE(v.has_value(), ok);
        // For doubles QCOMPARE allows a tiny relative difference, so the last bits of 1234567.89
        // need not match.
        if (ok)
            QCOMPARE(*v, value);
    }

    // The guess looks at the cells first and falls back on the field separator when they don't
    // settle it. Expected is true when the comma is the decimal mark.
    void decimalGuess_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<bool>("comma");
        QTest::newRow("points") << QStringList{u"12.50"_s, u"100"_s} << u","_s << false;
        QTest::newRow("commas") << QStringList{u"12,50"_s, u"100"_s} << u";"_s << true;
        // One digit after the comma cannot be a group of thousands, so 12,5 has a decimal comma
        // even in a file separated by commas.
        QTest::newRow("commas with a comma separator") << QStringList{u"12,5"_s} << u","_s << true;
        // With both marks in a cell the last one is the decimal mark. This row and the next each
        // use the separator that would suggest the opposite, so they also show that the cells
        // outweigh it.
        QTest::newRow("both, comma last") << QStringList{u"1.234,56"_s} << u","_s << true;
        QTest::newRow("both, point last") << QStringList{u"1,234.56"_s} << u";"_s << false;
        // A number has one decimal mark at most, so the repeated comma must be grouping, whatever
        // the semicolon suggests.
        QTest::newRow("two commas group thousands") << QStringList{u"1,234,567"_s} << u";"_s << false;
        // 1,234 may be 1234 or 1.234, and 5 adds no evidence. The semicolon decides for the
        // decimal comma, since a file that uses commas in its numbers needs another separator.
        QTest::newRow("ambiguous, semicolon") << QStringList{u"1,234"_s, u"5"_s} << u";"_s << true;
        // The mirrored case: 1.234 is just as unclear, and the comma separator decides for the
        // decimal point.
        QTest::newRow("ambiguous, comma") << QStringList{u"1.234"_s} << u","_s << false;
        QTest::newRow("no numbers, semicolon") << QStringList{} << u";"_s << true;
    }
    void decimalGuess() {
        QFETCH(QStringList, cells);
        QFETCH(QString, separator);
        QFETCH(bool, comma);
        // Only the first character of the column is used, so each row must give a separator that
        // is not empty.
        QCOMPARE(GuessDecimalComma(cells, separator.at(0)), comma);
    }

    void date_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<CsvDateForm>("form");
        QTest::addColumn<QString>("date"); // ISO, empty when not read
        QTest::newRow("ISO") << u"2024-03-15"_s << CsvDateForm::Iso << u"2024-03-15"_s;
        QTest::newRow("ISO with time") << u"2024-03-15T10:30:00"_s << CsvDateForm::Iso << u"2024-03-15"_s;
        // A date that starts with its year has one reading, so the expected result is the same
        // under the US form.
        QTest::newRow("ISO read as US") << u"2024-03-15"_s << CsvDateForm::Us << u"2024-03-15"_s;
        // The form settles the order of day and month: 3/5/2024 is 5 March here and 3 May in the
        // "European slash" row.
        QTest::newRow("US") << u"3/5/2024"_s << CsvDateForm::Us << u"2024-03-05"_s;
        QTest::newRow("US with time") << u"03/05/2024 4:00PM"_s << CsvDateForm::Us << u"2024-03-05"_s;
        QTest::newRow("European slash") << u"3/5/2024"_s << CsvDateForm::European << u"2024-05-03"_s;
        QTest::newRow("European dots") << u"15.03.2024"_s << CsvDateForm::European << u"2024-03-15"_s;
        QTest::newRow("two-digit year") << u"15.03.24"_s << CsvDateForm::European << u"2024-03-15"_s;
        // Two-digit years turn over between 69 and 70: 99 is 1999 and 70 is 1970, while 69 is 2069
        // and the 24 of the row above is 2024. The next two rows hold both sides of that border.
        QTest::newRow("two-digit year of the last century")
            << u"12/31/99"_s << CsvDateForm::Us << u"1999-12-31"_s;
        QTest::newRow("two-digit year 69 is this century")
            << u"1/2/69"_s << CsvDateForm::Us << u"2069-01-02"_s;
        QTest::newRow("two-digit year 70 is the last century")
            << u"1/2/70"_s << CsvDateForm::Us << u"1970-01-02"_s;
        // Read as US this has month 15. It must be refused, not quietly read with day and month
        // exchanged, or a wrongly chosen form would go unnoticed.
        QTest::newRow("US form given a European date") << u"15/03/2024"_s << CsvDateForm::Us << u""_s;
        QTest::newRow("slashes read as ISO") << u"3/5/2024"_s << CsvDateForm::Iso << u""_s;
        // February 2024 has 29 days; the 30th must not roll over to 1 March.
        QTest::newRow("no such day") << u"2024-02-30"_s << CsvDateForm::Iso << u""_s;
        QTest::newRow("mixed separators") << u"2024-03/15"_s << CsvDateForm::Iso << u""_s;
        QTest::newRow("words") << u"yesterday"_s << CsvDateForm::Iso << u""_s;
        // A year has two or four digits. 202 and, in the next row, 4 are refused rather than taken
        // as years of the first millennium.
        QTest::newRow("three-digit year") << u"1/2/202"_s << CsvDateForm::Us << u""_s;
        QTest::newRow("one-digit year") << u"1/2/4"_s << CsvDateForm::Us << u""_s;
        // What follows the date has to make sense too. A time is accepted, and so is the "as of"
        // clause of the last row, but other text refuses the whole cell.
        QTest::newRow("text after the date") << u"2026-01-01 garbage"_s << CsvDateForm::Iso << u""_s;
        // Hour 25 and minute 99 refuse the cell although the date before them is good.
        QTest::newRow("a time that is none") << u"2026-01-01T25:99"_s << CsvDateForm::Iso << u""_s;
        QTest::newRow("a T and nothing") << u"2026-01-01T"_s << CsvDateForm::Iso << u""_s;
        QTest::newRow("a time with seconds and a zone")
            << u"2024-03-15T10:30:00.250+02:00"_s << CsvDateForm::Iso << u"2024-03-15"_s;
        QTest::newRow("a time in UTC") << u"2024-03-15 10:30:00Z"_s << CsvDateForm::Iso << u"2024-03-15"_s;
        // The first date counts, so the result is the 15th and not the 14th.
        QTest::newRow("an as-of date after it")
            << u"03/15/2024 as of 03/14/2024"_s << CsvDateForm::Us << u"2024-03-15"_s;
    }
    void date() {
        QFETCH(QString, text);
        QFETCH(CsvDateForm, form);
        QFETCH(QString, date);
        const std::optional<COleDateTime> d = ParseCsvDate(text, form);
        // An empty expected date stands for no result, which lets one column carry both the
        // outcome and the value.
        QCOMPARE(d.has_value(), !date.isEmpty());
        // Going through QDate gives months and days of two digits, as the expected texts have
        // them. The time of day is left out of the comparison.
        if (d)
            QCOMPARE(QDate(d->GetYear(), d->GetMonth(), d->GetDay()).toString(Qt::ISODate), date);
    }

    void dateGuess_data() {
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<CsvDateForm>("form");
        QTest::newRow("ISO") << QStringList{u"2024-01-02"_s, u"2024-01-20"_s} << CsvDateForm::Iso;
        // The second cell decides for the whole column: in 01/20/2024 the 20 cannot be a month, so
        // the day comes second. In the next row 20/01/2024 shows the day first.
        QTest::newRow("US by a day above 12")
            << QStringList{u"01/02/2024"_s, u"01/20/2024"_s} << CsvDateForm::Us;
        QTest::newRow("European by a day above 12")
            << QStringList{u"01/02/2024"_s, u"20/01/2024"_s} << CsvDateForm::European;
        // Each part is 12 or less, so the numbers prove nothing and the punctuation decides: dots
        // mean European here, slashes mean US in the next row.
        QTest::newRow("dots that read either way") << QStringList{u"01.02.2024"_s} << CsvDateForm::European;
        QTest::newRow("slashes that read either way") << QStringList{u"01/02/2024"_s} << CsvDateForm::Us;
        // Without a readable date the guess still has to return a form, and US is the default.
        QTest::newRow("nothing readable") << QStringList{u"x"_s} << CsvDateForm::Us;
    }
    void dateGuess() {
        QFETCH(QStringList, cells);
        QFETCH(CsvDateForm, form);
        QCOMPARE(GuessDateForm(cells), form);
    }

    void encoding_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<CsvEncoding>("encoding");
        QTest::addColumn<QString>("text");
        // Plain ASCII bytes are the same in both encodings, so the row fixes which one is
        // reported: UTF-8.
        QTest::newRow("ASCII") << "Date,Symbol"_ba << CsvEncoding::Utf8 << u"Date,Symbol"_s;
        // A hex escape in a literal runs on as long as hex digits follow. Here t or a blank ends
        // it; a letter from a to f right after an escape would be swallowed into it, so new rows
        // need care with their wording.
        QTest::newRow("UTF-8") << "Soci\xc3\xa9t\xc3\xa9 \xe2\x82\xac"_ba << CsvEncoding::Utf8
                               << u"Soci\u00e9t\u00e9 \u20ac"_s;
        // The mark is dropped on decoding: left in, it would be an invisible first character of
        // the first header, which would then no longer equal Name.
        QTest::newRow("UTF-8 with a byte order mark")
            << "\xef\xbb\xbfName"_ba << CsvEncoding::Utf8 << u"Name"_s;
        QTest::newRow("Windows-1252")
            << "Soci\xe9t\xe9 \x80"_ba << CsvEncoding::Windows1252 << u"Soci\u00e9t\u00e9 \u20ac"_s;
    }
    void encoding() {
        QFETCH(QByteArray, bytes);
        QFETCH(CsvEncoding, encoding);
        QFETCH(QString, text);
        QCOMPARE(GuessCsvEncoding(bytes), encoding);
        QCOMPARE(DecodeCsv(bytes, encoding), text);
    }

    void split_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("separator");   // guessed
        QTest::addColumn<QStringList>("records"); // fields joined by |, then @line
        QTest::newRow("comma") << u"a,b\n1,2\n"_s << u","_s << QStringList{u"a|b@1"_s, u"1|2@2"_s};
        // The comma in 1,5 belongs to the field once the semicolon separates, so the record has
        // two fields and not three.
        QTest::newRow("semicolon, CRLF")
            << u"a;b\r\n1,5;2\r\n"_s << u";"_s << QStringList{u"a|b@1"_s, u"1,5|2@2"_s};
        QTest::newRow("tab") << u"a\tb\n1\t2"_s << u"\t"_s << QStringList{u"a|b@1"_s, u"1|2@2"_s};
        // Inside quotes the separator is text and a doubled quote stands for one, so the first
        // field reads x, "y" with a single pair left.
        QTest::newRow("quoted separator and quotes")
            << u"a,b\n\"x, \"\"y\"\"\",2\n"_s << u","_s << QStringList{u"a|b@1"_s, u"x, \"y\"|2@2"_s};
        QTest::newRow("line break inside quotes") << u"a,b\n\"one\ntwo\",2\n3,4\n"_s << u","_s
                                                  << QStringList{u"a|b@1"_s, u"one\ntwo|2@2"_s, u"3|4@4"_s};
        QTest::newRow("sep line") << u"sep=;\na,b;c\n"_s << u";"_s << QStringList{u"a,b|c@2"_s};
        // The header has two commas and two semicolons, but the commas are inside quotes and must
        // not count for the guess.
        QTest::newRow("more semicolons than commas in a quoted header")
            << u"\"a,b,c\";d;e\n"_s << u";"_s << QStringList{u"a,b,c|d|e@1"_s};
        // The trailing separator makes a third, empty field, and the final line end adds no empty
        // record.
        QTest::newRow("empty fields") << u"a,,\n"_s << u","_s << QStringList{u"a||@1"_s};
        QTest::newRow("CR-only line ends")
            << u"a,b\r1,2\r3,4\r"_s << u","_s << QStringList{u"a|b@1"_s, u"1|2@2"_s, u"3|4@3"_s};
        QTest::newRow("CR-only line break inside quotes")
            << u"a,b\r\"x\ry\",2\r3,4"_s << u","_s << QStringList{u"a|b@1"_s, u"x\ry|2@2"_s, u"3|4@4"_s};
        // A quote opens a quoted field only at the field's start; the inch mark after 12 is text.
        QTest::newRow("a quote inside a field is a quote")
            << u"a,b\n12\" screen,2\n"_s << u","_s << QStringList{u"a|b@1"_s, u"12\" screen|2@2"_s};
        // The good records before the open quote are given up as well: the expected list holds
        // nothing but the message, which split() builds from the reported line.
        QTest::newRow("a quote never closed refuses the file with its line")
            << u"a,b\n1,2\n\"3,4\n5,6\n7,8\n"_s << u","_s << QStringList{u"quote open on line 3"_s};
        // The apostrophe goes before =, @ and -, in a quoted field too, but stays in 'word, where
        // no formula follows.
        QTest::newRow("the apostrophe before a formula goes")
            << u"a,b,c,d\n'=1+1,\"'@SUM(1)\",'-5,'word\n"_s << u","_s
            << QStringList{u"a|b|c|d@1"_s, u"=1+1|@SUM(1)|-5|'word@2"_s};
    }
    // The writer and the reader have to agree: whatever the writer does to texts that a
    // spreadsheet could take for formulas, reading must undo. The list therefore also holds texts
    // that already begin with an apostrophe, such as '=1, which must not lose their own.
    void exportReadsBack() {
        const QStringList texts{u"=HYPERLINK(\"http://x\")"_s,
                                u"+CMD"_s,
                                u"@SUM(1+1)"_s,
                                u"-5"_s,
                                u"-37.63"_s,
                                u"'=1"_s,
                                u"''@"_s,
                                u"\tx"_s,
                                u"\r\n=2"_s,
                                u"it's"_s};
        CCsvWriter csv;
        csv.AddRow(texts);
        const CsvRecords records = SplitCsv(csv.Text().toUtf8(), ',');
        // A count of one also shows that the line break in "\r\n=2" did not end the record.
        QCOMPARE(records.Count(), qsizetype(1));
        QCOMPARE(records.Fields(0), texts);
    }
    void split() {
        QFETCH(QString, text);
        QFETCH(QString, separator);
        QFETCH(QStringList, records);
        QCOMPARE(GuessCsvSeparator(text), separator.at(0));
        QStringList got;
        // Stays 0 unless the splitter reports a line with an open quote, since lines count from 1.
        int open = 0;
        const CsvRecords split = SplitCsv(text.toUtf8(), char(separator.at(0).unicode()), &open);
        for (qsizetype r = 0; r < split.Count(); ++r)
            got << split.Fields(r).join(u'|') + u'@' + QString::number(split.Line(r));
        if (open > 0)
            got << u"quote open on line %1"_s.arg(open);
        QCOMPARE(got, records);
    }

    void columns_data() {
        QTest::addColumn<QStringList>("header");
        // Columns of Date, Type, Symbol, Quantity, Price, Commission, Amount, Company, Comment.
        QTest::addColumn<QList<int>>("columns");
        // The columns of the other roles, and commission's further ones.
        QTest::addColumn<QString>("more");
        QTest::newRow("canonical") << QStringList{u"Date"_s,     u"Type"_s,    u"Symbol"_s,
                                                  u"Quantity"_s, u"Price"_s,   u"Commission"_s,
                                                  u"Amount"_s,   u"Company"_s, u"Comment"_s}
                                   << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8} << QString();
        // Description is column 3 and serves as the company, hence the 3 in eighth place; no
        // header names a comment, hence the -1.
        QTest::newRow("broker wording")
            << QStringList{u"Trade Date"_s, u"Action"_s,          u"Ticker"_s,      u"Description"_s,
                           u"Shares"_s,     u"Price per Share"_s, u"Fees & Comm"_s, u"Net Amount"_s}
            << QList<int>{0, 1, 2, 4, 5, 6, 7, 3, -1} << QString();
        // The trade date, column 1, is the date. The settlement date, column 2, appears in neither
        // expected value, so it must stay unmapped.
        QTest::newRow("another broker, lower case, a settlement date after")
            << QStringList{u"transaction_type"_s,
                           u"trade date"_s,
                           u"settlement date"_s,
                           u"symbol"_s,
                           u"security name"_s,
                           u"qty"_s,
                           u"unit price"_s,
                           u"fee"_s,
                           u"total"_s,
                           u"notes"_s}
            << QList<int>{1, 0, 3, 5, 6, 7, 8, 4, 9} << QString();
        QTest::newRow("a European date header") << QStringList{u"Datum"_s, u"Symbol"_s}
                                                << QList<int>{0, -1, 1, -1, -1, -1, -1, -1, -1} << QString();
        // Commission may have several columns: the list shows the first, 5, and the further text
        // shows all of them, 5 and 6.
        QTest::newRow("a commission and a fee column, both summed")
            << QStringList{u"Date"_s,  u"Action"_s,         u"Symbol"_s,   u"Quantity"_s,
                           u"Price"_s, u"Commission ($)"_s, u"Fees ($)"_s, u"Amount ($)"_s}
            << QList<int>{0, 1, 2, 3, 4, 5, 7, -1, -1} << u"Commission=5,6"_s;
        QTest::newRow("a typical spreadsheet")
            << QStringList{u"Date"_s,  u"Action"_s, u"Symbol"_s, u"Quantity"_s,
                           u"Price"_s, u"Fees"_s,   u"Amount"_s}
            << QList<int>{0, 1, 2, 3, 4, 5, 6, -1, -1} << QString();
        // Wertpapier would do as a symbol, but the ISIN beside it identifies the security better,
        // so column 3 is the symbol and column 2 the company. Taxes get a role of their own and
        // are not added to the commission.
        QTest::newRow("German") << QStringList{u"Datum"_s,         u"Typ"_s,        u"Wertpapier"_s,
                                               u"ISIN"_s,          u"St\u00fcck"_s, u"Kurs"_s,
                                               u"Geb\u00fchren"_s, u"Steuern"_s,    u"Betrag"_s,
                                               u"W\u00e4hrung"_s}
                                << QList<int>{0, 1, 3, 4, 5, 6, 8, 2, -1} << u"Tax=7; Currency=9"_s;
        QTest::newRow("French") << QStringList{u"Date"_s,          u"Op\u00e9ration"_s, u"Symbole"_s,
                                               u"Quantit\u00e9"_s, u"Cours"_s,          u"Frais"_s,
                                               u"Montant"_s,       u"Libell\u00e9"_s,   u"Imp\u00f4ts"_s}
                                << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, -1} << u"Tax=8"_s;
        QTest::newRow("Dutch") << QStringList{u"Datum"_s, u"Type"_s,   u"Symbool"_s, u"Aantal"_s,
                                              u"Koers"_s, u"Kosten"_s, u"Bedrag"_s,  u"Naam"_s}
                               << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, -1} << QString();
        QTest::newRow("Spanish") << QStringList{u"Fecha"_s,    u"Tipo"_s,   u"S\u00edmbolo"_s,
                                                u"Cantidad"_s, u"Precio"_s, u"Comisi\u00f3n"_s,
                                                u"Importe"_s,  u"Moneda"_s}
                                 << QList<int>{0, 1, 2, 3, 4, 5, 6, -1, -1} << u"Currency=7"_s;
        QTest::newRow("Italian") << QStringList{u"Data"_s,          u"Tipo"_s,       u"Simbolo"_s,
                                                u"Quantit\u00e0"_s, u"Prezzo"_s,     u"Commissioni"_s,
                                                u"Importo"_s,       u"Descrizione"_s}
                                 << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, -1} << QString();
        // Total, column 6, is mapped to nothing: the amount is -1 and the further text does not
        // name it. The purchase date is the date, and the sell date has its own role.
        QTest::newRow("the program's own history export")
            << QStringList{u"Type"_s,  u"Purchase Date"_s, u"Sell Date"_s,   u"Ticker"_s,  u"Shares"_s,
                           u"Price"_s, u"Total"_s,         u"Profit/Loss"_s, u"Comment"_s, u"Commission"_s}
            << QList<int>{1, 0, 3, 4, 5, 9, -1, -1, 8} << u"Sale Date=2; Profit=7"_s;
        QTest::newRow("unknown columns stay unmapped")
            << QStringList{u"Foo"_s, u"Symbol"_s, u"Bar"_s} << QList<int>{-1, -1, 1, -1, -1, -1, -1, -1, -1}
            << QString();
    }
    void columns() {
        QFETCH(QStringList, header);
        QFETCH(QList<int>, columns);
        QFETCH(QString, more);
        const ImportColumns got = GuessImportColumns(header);
        QList<int> first;
        // Relies on the order of ImportRole: the nine roles of the expected list come first and
        // end with Comment. A role inserted among them would shift the expected lists.
        for (int r = 0; r <= int(ImportRole::Comment); ++r)
            first << got.Column(ImportRole(r));
        QCOMPARE(first, columns);
        QStringList others;
        for (int r = 0; r < kImportRoleCount; ++r) {
            const QList<int>& all = got.Columns(ImportRole(r));
            // The first nine roles were compared above by their first column, so they are listed
            // only from a second column on; the others are listed as soon as they have one. Thus
            // Commission=5,6 appears, but a single commission column does not.
            if (all.size() > (r <= int(ImportRole::Comment) ? 1 : 0)) {
                QStringList numbers;
                for (int c : all)
                    numbers << QString::number(c);
                others << ImportRoleName(ImportRole(r)) + u'=' + numbers.join(u',');
            }
        }
        QCOMPARE(others.join(u"; "_s), more);
    }

    void kind_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("kind"); // -1: none
        QTest::addColumn<bool>("withdrawal");
        QTest::newRow("Buy") << u"Buy"_s << int(ImportKind::Purchase) << false;
        QTest::newRow("Bought") << u"BOUGHT"_s << int(ImportKind::Purchase) << false;
        QTest::newRow("Purchase") << u"Purchase"_s << int(ImportKind::Purchase) << false;
        QTest::newRow("Sell") << u"Sell"_s << int(ImportKind::Sale) << false;
        QTest::newRow("Sold") << u"sold"_s << int(ImportKind::Sale) << false;
        QTest::newRow("Sale") << u"Sale"_s << int(ImportKind::Sale) << false;
        QTest::newRow("Split") << u"Stock Split"_s << int(ImportKind::Split) << false;
        QTest::newRow("Dividend") << u"Qualified Dividend"_s << int(ImportKind::Dividend) << false;
        QTest::newRow("Interest") << u"Credit Interest"_s << int(ImportKind::Interest) << false;
        QTest::newRow("Deposit") << u"Deposit"_s << int(ImportKind::Other) << false;
        QTest::newRow("Withdrawal") << u"Withdrawal"_s << int(ImportKind::Other) << true;
        QTest::newRow("Other") << u"Other"_s << int(ImportKind::Other) << false;
        QTest::newRow("Reinvest Shares") << u"Reinvest Shares"_s << int(ImportKind::Purchase) << false;
        QTest::newRow("Reinvestment") << u"REINVESTMENT"_s << int(ImportKind::Purchase) << false;
        QTest::newRow("DRIP") << u"DRIP"_s << int(ImportKind::Purchase) << false;
        // The word reinvest alone does not make a purchase: this names the payout, while "Reinvest
        // Shares" names the shares bought with it.
        QTest::newRow("the dividend that is reinvested")
            << u"Reinvest Dividend"_s << int(ImportKind::Dividend) << false;
        QTest::newRow("Kauf") << u"Kauf"_s << int(ImportKind::Purchase) << false;
        // Verkauf contains kauf, as Verkoop contains koop, so a plain search for the purchase word
        // would turn these sales into purchases.
        QTest::newRow("Verkauf") << u"Verkauf"_s << int(ImportKind::Sale) << false;
        QTest::newRow("Dividende") << u"Dividende"_s << int(ImportKind::Dividend) << false;
        QTest::newRow("Zinsen") << u"Zinsen"_s << int(ImportKind::Interest) << false;
        QTest::newRow("Achat") << u"Achat"_s << int(ImportKind::Purchase) << false;
        QTest::newRow("Vente") << u"Vente"_s << int(ImportKind::Sale) << false;
        QTest::newRow("Koop") << u"Koop"_s << int(ImportKind::Purchase) << false;
        QTest::newRow("Verkoop") << u"Verkoop"_s << int(ImportKind::Sale) << false;
        QTest::newRow("Compra") << u"Compra"_s << int(ImportKind::Purchase) << false;
        QTest::newRow("Venta") << u"Venta"_s << int(ImportKind::Sale) << false;
        QTest::newRow("Acquisto") << u"Acquisto"_s << int(ImportKind::Purchase) << false;
        QTest::newRow("Vendita") << u"Vendita"_s << int(ImportKind::Sale) << false;
        // A tax has no kind of its own; it is Other with the withdrawal flag set, since the money
        // leaves.
        QTest::newRow("Steuer") << u"Steuer"_s << int(ImportKind::Other) << true;
        QTest::newRow("unknown") << u"Journal"_s << -1 << false;
        QTest::newRow("empty") << u""_s << -1 << false;
    }
    void kind() {
        QFETCH(QString, type);
        QFETCH(int, kind);
        QFETCH(bool, withdrawal);
        // Starts as the opposite of the expected flag, so a call that recognises the type but
        // never sets the flag fails.
        bool out = !withdrawal;
        const std::optional<ImportKind> k = ImportKindOf(type, &out);
        // No result becomes -1, the table's mark for none; the flag is then left unchecked, as it
        // has no meaning without a kind.
        QCOMPARE(k ? int(*k) : -1, kind);
        if (k)
            QCOMPARE(out, withdrawal);
    }
};

// No application object is made, as nothing here needs widgets or an event loop. The moc file is
// included because the Q_OBJECT class is defined in this source file.
QTEST_APPLESS_MAIN(TestCsvImportRead)
#include "test_csvimportread.moc"
