// Imports of broker-like CSV exports into portfolio files: what each books,
// the cash and history it leaves, read back with the documents' own reader;
// the consolidation answer; nothing written when the save fails.

#include "filesizelimit.h"
#include "importdoc.h"
#include "tavineldoc.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Takes raw CSV bytes through a whole import and compares the resulting account as text.
// MakePortfolio saves a file, OnOpenDocument loads it, Request guesses the settings and parses the
// bytes, and ImportIntoDocument books the rows. Describe renders an account as lines, so the file,
// loaded again by ReadBack, and the document still open can be held against one expected list. Two
// tests ask PreviewImport whether a purchase adds to a ticker already held. The tests share only
// m_dir, which init replaces, so a portfolio has to be made before it can be opened.
QString Day(const COleDateTime& d) {
    return QDate(d.GetYear(), d.GetMonth(), d.GetDay()).toString(Qt::ISODate);
}
// Fixed notation keeps a balance such as 9999994999850.00 free of an exponent. Two decimals also
// hide finer differences: 0.123456 shares appear as 0.12.
QString N(double v) {
    return QString::number(v, 'f', 2);
}

// One line for the cash, one per holding, one per history entry.
QStringList Describe(const CUserObj& u) {
    // The order of the lines is fixed: cash, then holdings, then history, each list in its stored
    // order. Expected lists must follow it, and consolidation() relies on cash being first.
    QStringList out{u"cash "_s + N(u.m_dCash)};
    // All values go into one arg call, so a percent sign and digit inside a company name would not
    // be taken for a placeholder. The company follows the last comma even when empty, which is why
    // some expected lines end in a comma and a blank.
    for (const auto& h : u.m_holdings)
        out << u"holding %1 %2 x %3 on %4, %5"_s.arg(h->m_strTicker, N(h->m_dShares), N(h->m_dPurchasePrice),
                                                     Day(h->m_dtPurchase), h->m_strCompany);
    for (const auto& e : u.m_history) {
        QString line = u"%1 %2 %3"_s.arg(CTickerObj::TypeName(e->m_nType), e->m_strTicker, N(e->m_dShares));
        // The kind decides which date field is read: sales and splits are dated by m_dtSale, while
        // purchases, dividends, interest and other entries are dated by m_dtPurchase.
        if (e->m_nType == CTickerObj::Sale)
            line += u" sold at %1 on %2, commission %3"_s.arg(N(e->m_dSalePrice), Day(e->m_dtSale),
                                                              N(e->m_dSaleCommission));
        else if (e->m_nType == CTickerObj::Split)
            line += u" on %1"_s.arg(Day(e->m_dtSale));
        else
            line += u" on %1"_s.arg(Day(e->m_dtPurchase));
        // Purchases show price and commission, the other kinds show profit. A dividend or interest
        // amount therefore appears as profit, and a withdrawal of 500.00 as profit -500.00.
        if (e->m_nType != CTickerObj::Purchase)
            line += u", profit "_s + N(e->m_dProfit);
        else
            line += u" at %1, commission %2"_s.arg(N(e->m_dPurchasePrice), N(e->m_dCommission));
        // Unlike in the holding lines, an empty company leaves no trailing comma here.
        if (!e->m_strCompany.isEmpty())
            line += u", "_s + e->m_strCompany;
        out << line;
    }
    return out;
}

// Raw bytes, for showing that a file was left untouched. The marker text keeps a file that cannot
// be opened apart from an empty one.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Qt Test runs the private slots; a slot with a _data partner runs once for each row of that
// partner's table. The helpers above the slots are not tests themselves.
class TestCsvImportBook : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    // A portfolio file with cash and holdings of (ticker, shares, price).
    QString MakePortfolio(double cash, const QList<std::tuple<QString, double, double>>& holdings = {}) {
        // The name is the same for all tests, so the portfolios stay apart only because init
        // supplies a new directory before each run, including each data row.
        const QString path = m_dir->filePath(u"Book.tvp"_s);
        CTavinelDoc doc;
        doc.SetPathName(path);
        doc.m_pUserObj = std::make_unique<CUserObj>(u"Book"_s, cash);
        for (const auto& [ticker, shares, price] : holdings) {
            // AddNew puts the new holding into the list and hands back a pointer to fill in. No
            // history entry is added with it, so a portfolio made here starts with holdings but no
            // purchases on record.
            CTickerObj* r = doc.m_pUserObj->m_holdings.AddNew();
            r->m_strTicker = ticker;
            r->m_dShares = shares;
            r->m_dPurchasePrice = price;
            r->m_dtPurchase = COleDateTime(2023, 6, 1, 0, 0, 0);
        }
        // QVERIFY returns without a value and so cannot be used in a function that returns a
        // string. Aborting also stops the tests from going on without a portfolio.
        if (!doc.SaveToFile())
            qFatal("cannot write the test portfolio");
        return path;
    }
    static QStringList ReadBack(const QString& path) {
        // A separate document makes sure that the lines come from the disk and not from the
        // objects the import has just changed.
        CTavinelDoc doc;
        // A failed load yields a list that matches no expected account, so the caller's comparison
        // fails and shows this marker.
        if (!doc.OnOpenDocument(path) || !doc.m_pUserObj)
            return {u"<unreadable>"_s};
        return Describe(*doc.m_pUserObj);
    }
    static CsvImportRequest Request(const QByteArray& csv, bool consolidate = false) {
        CsvImportRequest r;
        // The settings come first because the table is read with them. Nothing is set by hand, so
        // a wrong guess of encoding, separator, date form or decimal sign shows up in the booked
        // result.
        r.settings = GuessImportSettings(csv);
        r.table = ReadImportTable(csv, r.settings);
        r.consolidate = consolidate;
        // A fixed day keeps the results independent of the clock; rows without a date are expected
        // to carry 2024-06-30.
        r.today = COleDateTime(2024, 6, 30, 0, 0, 0);
        return r;
    }

private slots:
    // With a data table this runs before each row. The documents are locals of the test and are
    // gone before cleanup deletes the directory with its files.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_dir.reset(); }

    void samples_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<double>("cash");
        QTest::addColumn<QStringList>("account");
        QTest::addColumn<QString>("summary");

        // The cash runs 10000 - 1209.95 - 1500 + 515.05 + 12.40 + 1.05 = 7818.55. The sale's
        // profit is 4 x (130.00 - 120.50) = 38.00, so neither commission counts in it; they affect
        // the cash alone.
        QTest::newRow("UTF-8, comma, ISO dates, decimal point")
            << "Trade Date,Action,Symbol,Description,Quantity,Price,Commission,Amount\n"
               "2024-01-15,Bought,IBM,International Business Machines,10,120.50,4.95,-1209.95\n"
               "2024-01-16,Bought,MSFT,Microsoft,5,300,0,-1500.00\n"
               "2024-02-01,Sold,IBM,International Business Machines,4,130.00,4.95,515.05\n"
               "2024-03-01,Dividend,IBM,International Business Machines,,,,12.40\n"
               "2024-03-31,Interest,,,,,,1.05\n"_ba
            << 10000.0
            << QStringList{u"cash 7818.55"_s,
                           u"holding IBM 6.00 x 120.50 on 2024-01-15, International Business Machines"_s,
                           u"holding MSFT 5.00 x 300.00 on 2024-01-16, Microsoft"_s,
                           u"Purchase IBM 10.00 on 2024-01-15 at 120.50, commission 4.95, International Business Machines"_s,
                           u"Purchase MSFT 5.00 on 2024-01-16 at 300.00, commission 0.00, Microsoft"_s,
                           u"Sale IBM 4.00 sold at 130.00 on 2024-02-01, commission 4.95, profit 38.00, International Business Machines"_s,
                           u"Dividend IBM 0.00 on 2024-03-01, profit 12.40, International Business Machines"_s,
                           u"Interest  0.00 on 2024-03-31, profit 1.05"_s}
            << u"Booked 5 of 5 rows:\n  2 purchases\n  1 sale\n  1 dividend\n  1 interest entry"_s;

        // A split's quantity is the number of shares added: 15.5 on top of 15.5 held doubles both
        // lots, 10 to 20 and 5.5 to 11. The sale of 31 then closes both, with one entry per lot
        // and the whole commission on the first. Profits are 280 - 255 = 25 and 154 - 165 = -11.
        // The split row has no name, yet its entries are expected to carry the holding's.
        QTest::newRow("Windows-1252, semicolon, European dates, decimal comma, a split")
            << "Date;Type;Ticker;Name;Shares;Price;Fee;Total\r\n"
               "02.01.2024;Buy;GLE;Soci\xe9t\xe9 G\xe9n\xe9rale;10;25,50;1,50;\r\n"
               "15.01.2024;Buy;GLE;Soci\xe9t\xe9 G\xe9n\xe9rale;5,5;30,00;0;\r\n"
               "20.01.2024;Split;GLE;;15,5;;;\r\n"
               "13.02.2024;Sell;GLE;Soci\xe9t\xe9 G\xe9n\xe9rale;31;14,00;1,00;\r\n"_ba
            << 1000.0
            << QStringList{u"cash 1011.50"_s,
                           u"Purchase GLE 10.00 on 2024-01-02 at 25.50, commission 1.50, Soci\u00e9t\u00e9 G\u00e9n\u00e9rale"_s,
                           u"Purchase GLE 5.50 on 2024-01-15 at 30.00, commission 0.00, Soci\u00e9t\u00e9 G\u00e9n\u00e9rale"_s,
                           u"Split GLE 20.00 on 2024-01-20, profit 0.00, Soci\u00e9t\u00e9 G\u00e9n\u00e9rale"_s,
                           u"Split GLE 11.00 on 2024-01-20, profit 0.00, Soci\u00e9t\u00e9 G\u00e9n\u00e9rale"_s,
                           u"Sale GLE 20.00 sold at 14.00 on 2024-02-13, commission 1.00, profit 25.00, Soci\u00e9t\u00e9 G\u00e9n\u00e9rale"_s,
                           u"Sale GLE 11.00 sold at 14.00 on 2024-02-13, commission 0.00, profit -11.00, Soci\u00e9t\u00e9 G\u00e9n\u00e9rale"_s}
            << u"Booked 4 of 4 rows:\n  2 purchases\n  1 sale\n  1 split"_s;

        // The sale gives its quantity as -1 and no price, so the price comes from the amount,
        // 1300.00 for one share. The cash then rises by 1299.50, since the fee is taken off. The
        // reinvested dividend adds 3.10 in cash and no shares, and the withdrawal lowers the cash
        // although its amount is positive: 5000 - 3087.25 + 1299.50 + 3.10 - 500 = 2715.35.
        QTest::newRow("US dates, currency signs, quoted thousands, parentheses, a sale priced by its amount")
            << "Date,Transaction Type,Symbol,Security Description,Qty,Unit Price,Fees,Net Amount\n"
               "\"1/5/2024\",Buy,AAPL,Apple Inc.,2.5,\"$1,234.50\",$1.00,\"($3,087.25)\"\n"
               "1/20/2024,Sell,AAPL,Apple Inc.,-1,,$0.50,\"$1,300.00\"\n"
               "2/15/2024,Reinvest Dividend,AAPL,Apple Inc.,,,,$3.10\n"
               "3/1/2024,Withdrawal,,,,,,500.00\n"_ba
            << 5000.0
            << QStringList{u"cash 2715.35"_s,
                           u"holding AAPL 1.50 x 1234.50 on 2024-01-05, Apple Inc."_s,
                           u"Purchase AAPL 2.50 on 2024-01-05 at 1234.50, commission 1.00, Apple Inc."_s,
                           u"Sale AAPL 1.00 sold at 1300.00 on 2024-01-20, commission 0.50, profit 65.50, Apple Inc."_s,
                           u"Dividend AAPL 0.00 on 2024-02-15, profit 3.10, Apple Inc."_s,
                           u"Other  0.00 on 2024-03-01, profit -500.00"_s}
            << u"Booked 4 of 4 rows:\n  1 purchase\n  1 sale\n  1 dividend\n  1 other entry"_s;

        QTest::newRow("bad rows left out, the good one booked")
            << "Date,Type,Symbol,Quantity,Price,Commission,Amount,Company,Comment\n"
               "2024-01-02,Buy,,10,5,,,,no symbol\n"
               "2024-01-02,Buy,XYZ,10,abc,,,,\n"
               "2024-01-03,Sell,MSFT,5,10,,,,\n"
               "2024-01-04,Journal,XYZ,1,1,,,,\n"
               "2024-13-45,Buy,XYZ,1,1,,,,\n"
               "\n"
               "2024-01-05,Buy,XYZ,2,7.5,1,,,good\n"
               "2024-01-06,Buy,XYZ,9000001,1,,,,\n"
               "2024-01-07,Sell,XYZ,3,8,,,,\n"
               "2024-01-08,Dividend,XYZ,,,,,,\n"_ba
            << 100.0
            << QStringList{u"cash 84.00"_s, u"holding XYZ 2.00 x 7.50 on 2024-01-05, "_s,
                           u"Purchase XYZ 2.00 on 2024-01-05 at 7.50, commission 1.00"_s}
            << u"Booked 1 of 9 rows:\n"
               "  1 purchase\n"
               "Left out 8 rows:\n"
               "  Line 2: no symbol\n"
               "  Line 3: the price \"abc\" is not a number\n"
               "  Line 4: no shares of MSFT held to sell\n"
               "  Line 5: the type \"Journal\" is not one to book\n"
               "  Line 6: the date \"2024-13-45\" is not a date of the form ISO (YYYY-MM-DD)\n"
               "  Line 9: the quantity 9000001 is beyond 9000000\n"
               "  Line 10: only 2 shares of XYZ held, 3 to sell\n"
               "  Line 11: no amount"_s;

        QTest::newRow("share counts finer than a millionth, bookings beyond the money limit")
            << "Date,Type,Symbol,Quantity,Price,Commission,Amount\n"
               "2024-01-02,Buy,IBM,0.1234567,100,,\n"
               "2024-01-02,Buy,IBM,9000000,9000000,,\n"
               "2024-01-03,Buy,IBM,1.5,100,,\n"
               "2024-01-04,Sell,IBM,0.0000001,100,,\n"
               "2024-01-05,Dividend,IBM,,,,9000000\n"
               "2024-01-06,Split,IBM,0.00000001,,,\n"
               "2024-01-07,Sell,IBM,1.5,9000000,,\n"_ba
            << 9999995000000.0
            << QStringList{u"cash 9999994999850.00"_s, u"holding IBM 1.50 x 100.00 on 2024-01-03, "_s,
                           u"Purchase IBM 1.50 on 2024-01-03 at 100.00, commission 0.00"_s}
            << u"Booked 1 of 7 rows:\n"
               "  1 purchase\n"
               "Left out 6 rows:\n"
               "  Line 2: the quantity 0.1234567 has more than 6 decimals\n"
               "  Line 3: The cost of this purchase is too large to book.\n"
               "  Line 5: the quantity 0.0000001 has more than 6 decimals\n"
               "  Line 6: The cash would become too large to book.\n"
               "  Line 7: the quantity 0.00000001 has more than 6 decimals\n"
               "  Line 8: The cash would become too large to book."_s;
    }
    void samples() {
        QFETCH(QByteArray, csv);
        QFETCH(double, cash);
        QFETCH(QStringList, account);
        QFETCH(QString, summary);
        const QString path = MakePortfolio(cash);
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(path));
        QString error;
        const ImportOutcome outcome = ImportIntoDocument(doc, Request(csv), &error);
        // The error is compared first, so a failed save is reported by its own message and not as
        // a puzzling difference in the account.
        QCOMPARE(error, QString());
        QCOMPARE(outcome.Summary(), summary);
        QCOMPARE(ReadBack(path), account);
        // The open document took the same content.
        QCOMPARE(Describe(*doc.m_pUserObj), account);
    }

    void consolidation_data() {
        QTest::addColumn<bool>("consolidate");
        QTest::addColumn<QStringList>("holdings");
        // Merging averages the price by shares, (10 x 100 + 10 x 120 + 20 x 120) / 40 = 115.00,
        // and the merged holding takes the date of the last purchase.
        QTest::newRow("consolidated") << true << QStringList{u"holding IBM 40.00 x 115.00 on 2024-01-11, "_s};
        QTest::newRow("kept apart") << false
                                    << QStringList{u"holding IBM 10.00 x 100.00 on 2023-06-01, "_s,
                                                   u"holding IBM 10.00 x 120.00 on 2024-01-10, "_s,
                                                   u"holding IBM 20.00 x 120.00 on 2024-01-11, "_s};
    }
    void consolidation() {
        QFETCH(bool, consolidate);
        QFETCH(QStringList, holdings);
        const QString path = MakePortfolio(10000.0, {{u"IBM"_s, 10.0, 100.0}});
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(path));
        const QByteArray csv = "Date,Type,Symbol,Quantity,Price\n"
                               "2024-01-10,Buy,IBM,10,120\n"
                               "2024-01-11,Buy,IBM,20,120\n"_ba;
        // The preview says the question applies and changes nothing.
        const QByteArray before = Contents(path);
        // The portfolio holds IBM and the file buys IBM, so the flag is set. The preview works on
        // the open document, hence the checks of both the file's bytes and the number of holdings
        // in memory.
        QVERIFY(PreviewImport(doc, Request(csv)).purchaseOfHeldTicker);
        QCOMPARE(Contents(path), before);
        QCOMPARE(doc.m_pUserObj->m_holdings.GetCount(), 1);
        QString error;
        ImportIntoDocument(doc, Request(csv, consolidate), &error);
        QCOMPARE(error, QString());
        QStringList got = ReadBack(path);
        // takeFirst removes the cash line, 10000 - 1200 - 2400 = 6400, which leaves the holdings
        // at the front. The history lines behind them are cut off by mid and not compared.
        QCOMPARE(got.takeFirst(), u"cash 6400.00"_s);
        QCOMPARE(got.mid(0, int(holdings.size())), holdings);
    }

    void noQuestionForNewTickers() {
        const QString path = MakePortfolio(10000.0, {{u"IBM"_s, 10.0, 100.0}});
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(path));
        // IBM is held but only MSFT and AAPL are bought. With no type column and positive
        // quantities these rows count as purchases, so the flag depends on the tickers and not on
        // the portfolio being empty.
        QVERIFY(!PreviewImport(doc, Request("Symbol,Quantity,Price\nMSFT,1,2\nAAPL,1,2\n"_ba))
                     .purchaseOfHeldTicker);
    }

    void withoutDateOrTypeColumns() {
        // The sign of the quantity tells a sale; rows without dates take today's.
        const QString path = MakePortfolio(0.0);
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(path));
        QString error;
        // The cash starts at 0.00 and the purchase is booked all the same, so it may go below
        // zero. The gain is 0.123456 x 10 = 1.23. No holding line is expected, which means the
        // sale leaves no tiny remainder of shares behind.
        ImportIntoDocument(doc, Request("Symbol,Shares,Price\nIBM,0.123456,100\nIBM,-0.123456,110\n"_ba),
                           &error);
        QCOMPARE(error, QString());
        // The parentheses around the list are needed: without them the preprocessor would take the
        // commas between the braces for separators of macro arguments.
        QCOMPARE(
            ReadBack(path),
            (QStringList{u"cash 1.23"_s, u"Purchase IBM 0.12 on 2024-06-30 at 100.00, commission 0.00"_s,
                         u"Sale IBM 0.12 sold at 110.00 on 2024-06-30, commission 0.00, profit 1.23"_s}));
    }

    void nothingBookedWritesNothing() {
        const QString path = MakePortfolio(100.0);
        const QByteArray before = Contents(path);
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(path));
        QString error;
        const ImportOutcome outcome = ImportIntoDocument(
            doc, Request("Date,Type,Symbol,Quantity,Price\n2024-01-01,Sell,IBM,1,1\n"_ba), &error);
        QCOMPARE(outcome.BookedCount(), 0);
        // Adjacent literals are joined before the suffix applies, so the u prefix and _s cover
        // both parts.
        QCOMPARE(outcome.Summary(), u"Nothing was booked: none of the 1 rows could be.\n"
                                    "Left out 1 row:\n  Line 2: no shares of IBM held to sell"_s);
        QCOMPARE(Contents(path), before);
    }

    void failedSaveChangesNothing() {
        const QString path = MakePortfolio(1000.0, {{u"IBM"_s, 10.0, 100.0}});
        const QByteArray before = Contents(path);
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(path));
        QString error;
        {
            // Room for less than the old file: the new, longer one cannot be written.
            CFileSizeLimit full(rlim_t(before.size()));
            // If the limit were not in force the save could succeed, and the checks below would
            // then say nothing about failure. The inner braces end the limit object's life before
            // those checks run.
            QVERIFY(full.IsSet());
            ImportIntoDocument(doc, Request("Symbol,Quantity,Price\nMSFT,1,2\nAAPL,1,2\n"_ba), &error);
        }
        QCOMPARE(error, u"Destination disk drive is full."_s);
        QCOMPARE(Contents(path), before);
        // The bookings must not stay in memory either: neither MSFT nor AAPL is there, and the
        // cash is unchanged. Otherwise the open document would differ from its file after a failed
        // import.
        QCOMPARE(Describe(*doc.m_pUserObj),
                 (QStringList{u"cash 1000.00"_s, u"holding IBM 10.00 x 100.00 on 2023-06-01, "_s}));
    }
};

// Sets up a QCoreApplication without any GUI. The .moc file has to be included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestCsvImportBook)
#include "test_csvimportbook.moc"
