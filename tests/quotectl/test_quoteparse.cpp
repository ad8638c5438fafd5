// Reply parsing, the stored fields, the volume form and the selection by ticker.

#include "quoteitems.h"

#include <QLocale>
#include <QTest>

namespace {

CQuoteItems Parse(const QByteArray& reply) {
    CQuoteItems items;
    items.ParseReply(reply.constData(), reply.size());
    return items;
}

QStringList Fields(const CQuoteItems& items, qsizetype i) {
    QStringList out;
    for (int f = 0; f < kQuoteFieldCount; ++f)
        out.append(items.Field(i, QuoteField(f)));
    return out;
}

} // namespace

class TestQuoteParse : public QObject {
    Q_OBJECT
private slots:
    void lines_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("first");
        QTest::addColumn<int>("count");

        const QStringList ibm = {u"IBM"_qs,   u"43.85"_qs, u"11/10/1998"_qs, u"4:01PM"_qs,   u"+0.50"_qs,
                                 u"43.25"_qs, u"44.00"_qs, u"43.00"_qs,      u"1,234,567"_qs};
        QTest::newRow("quoted fields, CR LF")
            << QByteArray("\"IBM\",43.85,\"11/10/1998\",\"4:01PM\",+0.50,43.25,"
                          "44.00,43.00,1234567\r\n")
            << ibm << 1;
        QTest::newRow("lower-case ticker stored upper")
            << QByteArray("\"ibm\",43.85,\"11/10/1998\",\"4:01PM\",+0.50,"
                          "43.25,44.00,43.00,1234567\n")
            << ibm << 1;
        QTest::newRow("two fields") << QByteArray("IBM,43.85\n")
                                    << QStringList{u"IBM"_qs,      u"0"_qs, u"1/1/1970"_qs,
                                                   u"00:00:00"_qs, u"0"_qs, u"0"_qs,
                                                   u"0"_qs,        u"0"_qs, u"43"_qs}
                                    << 1;
        QTest::newRow("empty line") << QByteArray("\n")
                                    << QStringList{QString(),      u"0"_qs, u"1/1/1970"_qs,
                                                   u"00:00:00"_qs, u"0"_qs, u"0"_qs,
                                                   u"0"_qs,        u"0"_qs, u"0"_qs}
                                    << 1;
        QTest::newRow("no comma: the line is the volume")
            << QByteArray("12345 shares\n")
            << QStringList{QString(), u"0"_qs, u"1/1/1970"_qs, u"00:00:00"_qs, u"0"_qs,
                           u"0"_qs,   u"0"_qs, u"0"_qs,        u"12,345"_qs}
            << 1;
        QTest::newRow("eleven fields: the last is the volume")
            << QByteArray("A,1,2,3,4,5,6,7,8,9,10\n")
            << QStringList{u"A"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"10"_qs}
            << 1;
        QTest::newRow("empty fields stay empty")
            << QByteArray("X,,,,,,,,\n") << QStringList{u"X"_qs,   QString(), QString(), QString(), QString(),
                                                        QString(), QString(), QString(), u"0"_qs}
            << 1;
        QTest::newRow("quotes protect no comma")
            << QByteArray("\"A,B\",1\n")
            << QStringList{u"A"_qs, u"B"_qs, u"1/1/1970"_qs, u"00:00:00"_qs, u"0"_qs,
                           u"0"_qs, u"0"_qs, u"0"_qs,        u"1"_qs}
            << 1;
        QTest::newRow("last line without line feed is lost")
            << QByteArray("A,1\nB,2")
            << QStringList{u"A"_qs, u"0"_qs, u"1/1/1970"_qs, u"00:00:00"_qs, u"0"_qs,
                           u"0"_qs, u"0"_qs, u"0"_qs,        u"1"_qs}
            << 1;
        QTest::newRow("stops at a zero byte")
            << QByteArray("A,1\nB,2\n\0C,3\n", 14)
            << QStringList{u"A"_qs, u"0"_qs, u"1/1/1970"_qs, u"00:00:00"_qs, u"0"_qs,
                           u"0"_qs, u"0"_qs, u"0"_qs,        u"1"_qs}
            << 2;
        QTest::newRow("code page 1252 letters")
            << QByteArray("\"n\xe9stl\xe9\",1\n") << QStringList{u"N\u00C9STL\u00C9"_qs,
                                                                 u"0"_qs,
                                                                 u"1/1/1970"_qs,
                                                                 u"00:00:00"_qs,
                                                                 u"0"_qs,
                                                                 u"0"_qs,
                                                                 u"0"_qs,
                                                                 u"0"_qs,
                                                                 u"1"_qs}
            << 1;
        QTest::newRow("empty reply") << QByteArray() << QStringList() << 0;
        QTest::newRow("only a partial line") << QByteArray("IBM,43") << QStringList() << 0;
    }
    void lines() {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, first);
        QFETCH(int, count);
        const CQuoteItems items = Parse(reply);
        QCOMPARE(items.Count(), count);
        if (count)
            QCOMPARE(Fields(items, 0), first);
    }

    // A field holds at most 99 characters; the rest of it is dropped, the line goes on.
    void longFieldsAreCut() {
        const QByteArray longTicker(150, 'q');
        const QByteArray longPrice(500, '7');
        const CQuoteItems items =
            Parse(longTicker + ',' + longPrice + ",\"1/2/2003\"," + QByteArray(120, '9') + '\n');
        QCOMPARE(items.Count(), 1);
        QCOMPARE(items.Field(0, QuoteField::Ticker), QString(99, QLatin1Char('Q')));
        QCOMPARE(items.Field(0, QuoteField::LastTrade), QString(99, QLatin1Char('7')));
        QCOMPARE(items.Field(0, QuoteField::Date), u"1/2/2003"_qs);
        // 99 nines are far beyond 64 bits: the nearest limit.
        QCOMPARE(items.Field(0, QuoteField::Volume), u"9,223,372,036,854,775,807"_qs);
        QCOMPARE(items.Find(QString(99, QLatin1Char('Q'))), 0);
        QCOMPARE(items.Find(QString(150, QLatin1Char('Q'))), -1);
    }

    void fieldLengthEdge_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<int>("kept");
        QTest::newRow("98") << 98 << 98;
        QTest::newRow("exactly 99") << 99 << 99;
        QTest::newRow("100") << 100 << 99;
    }
    void fieldLengthEdge() {
        QFETCH(int, length);
        QFETCH(int, kept);
        const CQuoteItems items =
            Parse(QByteArray(length, 'T') + ',' + QByteArray(length, '7') + ",\"1/2/2003\",100\n");
        QCOMPARE(items.Count(), 1);
        QCOMPARE(items.Field(0, QuoteField::Ticker), QString(kept, QLatin1Char('T')));
        QCOMPARE(items.Field(0, QuoteField::LastTrade), QString(kept, QLatin1Char('7')));
        QCOMPARE(items.Field(0, QuoteField::Date), u"1/2/2003"_qs);
    }

    // Fields far into an overlong line (here past 70,000 bytes of one field), quoted or
    // with quotes inside, still read as the server sent them, and the next line too.
    void fieldsFarIntoALongLine() {
        const QByteArray filler(70000, '5');
        const QByteArray reply = "\"ibm\"," + filler + ",\"1/2/2003\",4:\"01\"PM,+0.25," + filler +
                                 ",\"12\"," + "\"1\"1,1234567\r\nMSFT,1,2,3,4,5,6,7,8\n";
        const CQuoteItems items = Parse(reply);
        QCOMPARE(items.Count(), 2);
        QCOMPARE(Fields(items, 0), (QStringList{u"IBM"_qs, QString(99, QLatin1Char('5')), u"1/2/2003"_qs,
                                                u"4:01PM"_qs, u"+0.25"_qs, QString(99, QLatin1Char('5')),
                                                u"12"_qs, u"11"_qs, u"1,234,567"_qs}));
        QCOMPARE(Fields(items, 1), (QStringList{u"MSFT"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs,
                                                u"6"_qs, u"7"_qs, u"8"_qs}));
        QCOMPARE(items.Find(u"IBM"), 0);
    }

    void volume_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QByteArray>("shown");
        QTest::newRow("millions") << QByteArray("1234567") << QByteArray("1,234,567");
        QTest::newRow("hundreds") << QByteArray("100") << QByteArray("100");
        QTest::newRow("thousand") << QByteArray("1000") << QByteArray("1,000");
        QTest::newRow("empty") << QByteArray("") << QByteArray("0");
        QTest::newRow("decimal") << QByteArray("12.5") << QByteArray("12");
        QTest::newRow("not a number") << QByteArray("N/A") << QByteArray("0");
        QTest::newRow("leading blanks and sign") << QByteArray("  \t+4500") << QByteArray("4,500");
        QTest::newRow("negative") << QByteArray("-1234567") << QByteArray("-1,234,567");
        QTest::newRow("minus zero") << QByteArray("-0") << QByteArray("0");
        QTest::newRow("32-bit limit") << QByteArray("2147483647") << QByteArray("2,147,483,647");
        QTest::newRow("2^31") << QByteArray("2147483648") << QByteArray("2,147,483,648");
        QTest::newRow("below -2^31") << QByteArray("-2147483649") << QByteArray("-2,147,483,649");
        QTest::newRow("eleven digits") << QByteArray("99999999999") << QByteArray("99,999,999,999");
        QTest::newRow("64-bit limit")
            << QByteArray("9223372036854775807") << QByteArray("9,223,372,036,854,775,807");
        QTest::newRow("above the limit")
            << QByteArray("9223372036854775808") << QByteArray("9,223,372,036,854,775,807");
        QTest::newRow("far above the limit")
            << QByteArray("123456789012345678901234") << QByteArray("9,223,372,036,854,775,807");
        QTest::newRow("64-bit low limit")
            << QByteArray("-9223372036854775808") << QByteArray("-9,223,372,036,854,775,808");
        QTest::newRow("below the limit")
            << QByteArray("-99999999999999999999") << QByteArray("-9,223,372,036,854,775,808");
        QTest::newRow("digits then text") << QByteArray("987654 shares") << QByteArray("987,654");
        QTest::newRow("one digit") << QByteArray("7") << QByteArray("7");
        QTest::newRow("nine digits") << QByteArray("123456789") << QByteArray("123,456,789");
        QTest::newRow("ten digits") << QByteArray("1234567890") << QByteArray("1,234,567,890");
        QTest::newRow("leading zeros") << QByteArray("0001234") << QByteArray("1,234");
        QTest::newRow("zero") << QByteArray("0") << QByteArray("0");
    }
    void volume() {
        QFETCH(QByteArray, text);
        QFETCH(QByteArray, shown);
        QCOMPARE(FormatVolume(text), shown);
        // The same as the last field of a reply line.
        const CQuoteItems items = Parse("IBM,1," + text + '\n');
        QCOMPARE(items.FieldBytes(0, QuoteField::Volume), QByteArrayView(shown));
    }

    // The reply is read in pieces of fixed size: a line that starts at any place of a
    // piece, with its fields and quotes across the edge, reads the same.
    void fieldsAcrossPieceEdges() {
        const QByteArray quoted =
            "\"ibm\",43.85,\"11/10/1998\",\"4:01PM\",+0.50,43.25,44.00,43.00,1234567\r\n";
        const QByteArray broken = "I\"B\rM\",4\"3.8\"5,,\"\",\r-1,\"\"\"\",x,y,0012345678\n";
        const QStringList first = {u"IBM"_qs,   u"43.85"_qs, u"11/10/1998"_qs, u"4:01PM"_qs,   u"+0.50"_qs,
                                   u"43.25"_qs, u"44.00"_qs, u"43.00"_qs,      u"1,234,567"_qs};
        const QStringList second = {u"IBM"_qs, u"43.85"_qs, u""_qs,  u""_qs,          u"-1"_qs,
                                    u""_qs,    u"x"_qs,     u"y"_qs, u"12,345,678"_qs};
        for (int pad = 0; pad < 140; ++pad) {
            const CQuoteItems items = Parse(QByteArray(pad, 'p') + '\n' + quoted + broken + quoted);
            QCOMPARE(items.Count(), 4);
            QCOMPARE(Fields(items, 1), first);
            QCOMPARE(Fields(items, 2), second);
            QCOMPARE(Fields(items, 3), first);
        }
    }

    // Lines with the server's eight commas are read from the places of their field ends;
    // what stands at those ends, or in a long or odd line, reads as the rules say.
    void fullLines_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QStringList>("fields");
        const auto row = [](const char* name, const QByteArray& reply, const QStringList& fields) {
            QTest::newRow(name) << reply << fields;
        };
        row("ticker of bytes from 0x80", "\"n\xe9stl\xe9\",1,2,3,4,5,6,7,8\n",
            {u"N\u00C9STL\u00C9"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs});
        row("ticker of 21 letters", "abcdefghijklmnopqrstu,1,2,3,4,5,6,7,8\n",
            {u"ABCDEFGHIJKLMNOPQRSTU"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs,
             u"8"_qs});
        row("lone quotes as fields", "\",\",2,3,4,5,6,7,\"\r\n",
            {QString(), QString(), u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"0"_qs});
        row("empty quoted fields", "\"\",\"\",,,,,,,\"\"\n",
            {QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
             u"0"_qs});
        row("quoted volume before a carriage return", "IBM,1,2,3,4,5,6,7,\"1234567\"\r\n",
            {u"IBM"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"1,234,567"_qs});
        row("quote inside the ticker", "i\"bm,1,2,3,4,5,6,7,8\n",
            {u"IBM"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs});
        row("carriage return inside a price", "IBM,4\r3,2,3,4,5,6,7,8\n",
            {u"IBM"_qs, u"43"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs});
        row("two quotes at a field's start", "IBM,\"\"1,2,3,4,5,6,7,8\n",
            {u"IBM"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs});
        const QByteArray x83(83, 'x');
        const QString X83(83, QLatin1Char('X'));
        row("99 bytes", x83 + ",1,2,3,4,5,6,7,8\n",
            {X83, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs});
        row("100 bytes", x83 + "x,1,2,3,4,5,6,7,8\n",
            {X83 + u'X', u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs});
        row("100 bytes, quoted", '"' + x83 + "\",1,2,3,4,5,6,7,8\n",
            {X83, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"8"_qs});
        row("a field of 100 bytes", "A,1,2," + QByteArray(100, '3') + ",4,5,6,7,8\n",
            {u"A"_qs, u"1"_qs, u"2"_qs, QString(99, QLatin1Char('3')), u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs,
             u"8"_qs});
        row("a quoted field of 99 bytes", "A,1,2,\"" + QByteArray(99, '3') + "\",4,5,6,7,8\n",
            {u"A"_qs, u"1"_qs, u"2"_qs, QString(99, QLatin1Char('3')), u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs,
             u"8"_qs});
        row("volume of 99 blanks, then digits", "A,1,2,3,4,5,6,7," + QByteArray(99, ' ') + "12\n",
            {u"A"_qs, u"1"_qs, u"2"_qs, u"3"_qs, u"4"_qs, u"5"_qs, u"6"_qs, u"7"_qs, u"0"_qs});
        row("a carriage return alone", "\r\n",
            {QString(), u"0"_qs, u"1/1/1970"_qs, u"00:00:00"_qs, u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs,
             u"0"_qs});
    }
    void fullLines() {
        QFETCH(QByteArray, reply);
        QFETCH(QStringList, fields);
        // Alone, and after lines that move it to other places of the scan's steps.
        for (int before = 0; before < 70; ++before) {
            const CQuoteItems items = Parse(QByteArray(before, 'p') + '\n' + reply + "Z,1,2,3,4,5,6,7,8\n");
            QCOMPARE(items.Count(), 3);
            QCOMPARE(Fields(items, 1), fields);
            QCOMPARE(items.Field(2, QuoteField::Ticker), u"Z"_qs);
            QCOMPARE(items.Field(2, QuoteField::Volume), u"8"_qs);
        }
    }

    // A reply of 2,000 lines of five kinds (a server line, one with a carriage return
    // inside a field, one of 20,000 bytes, an empty one and one of 30 fields) reads the
    // same in every line, however its lines fall against the pieces it is read in; a zero
    // byte ends it where it stands.
    void longReplyOfMixedLines() {
        // The C locale's digits in groups of three: 5005 as 5,005.
        QLocale grouped = QLocale::c();
        grouped.setNumberOptions({});
        QByteArray reply;
        QList<QStringList> expected;
        QList<qsizetype> lineStarts;
        for (int i = 0; i < 2000; ++i) {
            lineStarts.append(reply.size());
            const QByteArray n = QByteArray::number(i);
            const QString t = QString::number(i);
            switch (i % 5) {
            case 0:
                reply += "\"t" + n + "\"," + n + ".25,\"11/10/1998\",\"4:01PM\",+0.50,1.5,2.5,0.5," +
                         QByteArray::number(i * 1001) + "\r\n";
                expected.append({u'T' + t, t + u".25", u"11/10/1998"_qs, u"4:01PM"_qs, u"+0.50"_qs, u"1.5"_qs,
                                 u"2.5"_qs, u"0.5"_qs, grouped.toString(i * 1001)});
                break;
            case 1:
                reply += "c" + n + ",1\r2,x\n";
                expected.append({u'C' + t, u"12"_qs, u"1/1/1970"_qs, u"00:00:00"_qs, u"0"_qs, u"0"_qs,
                                 u"0"_qs, u"0"_qs, u"0"_qs});
                break;
            case 2:
                reply += "L" + n + "," + QByteArray(20000, '9') + ",5\n";
                expected.append({u'L' + t, QString(99, QLatin1Char('9')), u"1/1/1970"_qs, u"00:00:00"_qs,
                                 u"0"_qs, u"0"_qs, u"0"_qs, u"0"_qs, u"5"_qs});
                break;
            case 3:
                reply += "\n";
                expected.append({QString(), u"0"_qs, u"1/1/1970"_qs, u"00:00:00"_qs, u"0"_qs, u"0"_qs,
                                 u"0"_qs, u"0"_qs, u"0"_qs});
                break;
            default:
                reply += QByteArray(29, ',') + n + "\n";
                expected.append({QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                                 QString(), grouped.toString(i)});
                break;
            }
        }
        CQuoteItems items = Parse(reply + "last,1,2,3,4,5,6,7,8");
        QCOMPARE(items.Count(), 2000);
        for (qsizetype i = 0; i < items.Count(); ++i)
            QCOMPARE(Fields(items, i), expected[i]);
        QCOMPARE(items.Find(u"T1995"), 1995);

        // Cut by a zero byte in line 1,234 (an empty line at 1,233 before it).
        QByteArray cut = reply;
        cut[lineStarts[1234] + 3] = '\0';
        items = Parse(cut);
        QCOMPARE(items.Count(), 1234);
        QCOMPARE(Fields(items, 1233), expected[1233]);
        // The next reply goes on where the cut line started.
        items.ParseReply("N,1\n", 4);
        QCOMPARE(items.Count(), 1235);
        QCOMPARE(items.Field(1234, QuoteField::Ticker), u"N"_qs);
        QCOMPARE(Fields(items, 1230), expected[1230]);
    }

    void findFirstLineWins() {
        CQuoteItems items = Parse("IBM,1\nMSFT,2\nIBM,3\n\n");
        QCOMPARE(items.Find(u"IBM"), 0);
        QCOMPARE(items.Find(u"MSFT"), 1);
        QCOMPARE(items.Find(u"ibm"), -1);
        QCOMPARE(items.Find(u"IBM "), -1);
        // An empty ticker finds the first item without one; a null one finds nothing.
        QCOMPARE(items.Find(u""), 3);
        QCOMPARE(items.Find(QStringView()), -1);
        // The text of an empty ticker field is the empty ticker, so it finds its item.
        QCOMPARE(items.Find(items.Field(3, QuoteField::Ticker)), 3);
        // A character the code page cannot hold can never match.
        QCOMPARE(items.Find(u"IB\u4E00"), -1);
        // A second batch appends after the first; the first line still wins.
        items.ParseReply("AAPL,4\nMSFT,5\n", 14);
        QCOMPARE(items.Count(), 6);
        QCOMPARE(items.Find(u"AAPL"), 4);
        QCOMPARE(items.Find(u"MSFT"), 1);
        items.Clear();
        QCOMPARE(items.Count(), 0);
        QCOMPARE(items.Find(u"IBM"), -1);
    }

    void batchesKeepReplyOrder() {
        CQuoteItems items;
        QByteArray first;
        for (int i = 0; i < 50; ++i)
            first += "T" + QByteArray::number(i) + ",1\n";
        items.ParseReply(first.constData(), first.size());
        items.ParseReply("LAST,2\n", 7);
        QCOMPARE(items.Count(), 51);
        QCOMPARE(items.Field(0, QuoteField::Ticker), u"T0"_qs);
        QCOMPARE(items.Field(49, QuoteField::Ticker), u"T49"_qs);
        QCOMPARE(items.Field(50, QuoteField::Ticker), u"LAST"_qs);
    }

    // Every byte stands for a character and upper-cases as the code page does.
    void codePage() {
        const CQuoteItems items = Parse("\x9a\x9c\x9e\xff\xdf\xb5\xe0\xf7\x80\x81,1\n");
        QCOMPARE(items.Field(0, QuoteField::Ticker),
                 u"\u0160\u0152\u017D\u0178\u00DF\u00B5\u00C0\u00F7\u20AC\u0081"_qs);
        QCOMPARE(items.Find(u"\u0160\u0152\u017D\u0178\u00DF\u00B5\u00C0\u00F7\u20AC\u0081"), 0);
    }
};

QTEST_APPLESS_MAIN(TestQuoteParse)
#include "test_quoteparse.moc"
