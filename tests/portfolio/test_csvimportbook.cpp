// Imports of broker-like CSV exports into portfolio files: what each books,
// the cash and history it leaves, read back with the documents' own reader;
// the consolidation answer; nothing written when the save fails.

#include "filesizelimit.h"
#include "historycsv.h"
#include "importdoc.h"
#include "tavineldoc.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Keeps the calendar day only, so two times on the same day print alike. The expected lines below
// write their dates this way.
QString Day(const COleDateTime& d) {
    return QDate(d.GetYear(), d.GetMonth(), d.GetDay()).toString(Qt::ISODate);
}
// Rounds to two decimals, so the comparisons cannot see finer differences: 0.123456 shares print
// as 0.12.
QString N(double v) {
    return QString::number(v, 'f', 2);
}

// One line for the cash, one per holding, one per history entry.
QStringList Describe(const CUserObj& u) {
    // The order is fixed: the cash comes first, then the holdings, then the history. Tests rely on
    // it when they take first(), or cut the history off with mid().
    QStringList out{u"cash "_s + N(u.m_dCash)};
    // The company is appended even when it is empty, so a holding without one ends in a comma and
    // a space. The expected strings carry that tail.
    for (const auto& h : u.m_holdings)
        out << u"holding %1 %2 x %3 on %4, %5"_s.arg(h->m_strTicker, N(h->m_dShares), N(h->m_dPurchasePrice),
                                                     Day(h->m_dtPurchase), h->m_strCompany);
    for (const auto& e : u.m_history) {
        // An entry without a ticker, such as interest, leaves two spaces between its type and its
        // shares: "Interest  0.00 on ...".
        QString line = u"%1 %2 %3"_s.arg(CTickerObj::TypeName(e->m_nType), e->m_strTicker, N(e->m_dShares));
        // The entry's type decides which date is its own: sales and splits are dated by m_dtSale,
        // the other types by m_dtPurchase.
        if (e->m_nType == CTickerObj::Sale)
            line += u" sold at %1 on %2, commission %3"_s.arg(N(e->m_dSalePrice), Day(e->m_dtSale),
                                                              N(e->m_dSaleCommission));
        else if (e->m_nType == CTickerObj::Split)
            line += u" on %1"_s.arg(Day(e->m_dtSale));
        else
            line += u" on %1"_s.arg(Day(e->m_dtPurchase));
        // A purchase has made no profit yet, so its line shows what was paid instead.
        if (e->m_nType != CTickerObj::Purchase)
            line += u", profit "_s + N(e->m_dProfit);
        else
            line += u" at %1, commission %2"_s.arg(N(e->m_dPurchasePrice), N(e->m_dCommission));
        // Unlike a holding's line, a history line leaves an empty company out altogether, and an
        // empty comment too.
        if (!e->m_strCompany.isEmpty())
            line += u", "_s + e->m_strCompany;
        if (!e->m_strComment.isEmpty())
            line += u" (%1)"_s.arg(e->m_strComment);
        out << line;
    }
    return out;
}

// Returns the raw bytes, so tests can tell that a file was not touched at all, which is stricter
// than finding the same account in it. The marker keeps a file that cannot be opened apart from an
// empty one.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

// Runs imports against portfolio files in a temporary directory. A test typically writes a
// portfolio with MakePortfolio, builds a request from CSV bytes with Request, imports it, and
// compares the outcome's summary and the account that ReadBack loads afresh from disk. The
// directory is replaced around each test and each data row, so the one fixed file name does not
// clash.
class TestCsvImportBook : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    // A portfolio file with cash and holdings of (ticker, shares, price).
    QString MakePortfolio(double cash, const QList<std::tuple<QString, double, double>>& holdings = {}) {
        // The name is the same on each call, so a test that needs a second portfolio must first
        // replace m_dir, as the export test does.
        const QString path = m_dir->filePath(u"Book.tvp"_s);
        CTavinelDoc doc;
        doc.SetPathName(path);
        doc.m_pUserObj = std::make_unique<CUserObj>(u"Book"_s, cash);
        for (const auto& [ticker, shares, price] : holdings) {
            // Only the holding is made, with no purchase in the history and no company. A
            // portfolio read back before an import therefore shows cash and holdings alone.
            CTickerObj* r = doc.m_pUserObj->m_holdings.AddNew();
            r->m_strTicker = ticker;
            r->m_dShares = shares;
            r->m_dPurchasePrice = price;
            // Tests depend on this date: a sale dated before 2023-06-01 finds none of these shares
            // to sell.
            r->m_dtPurchase = COleDateTime(2023, 6, 1, 0, 0, 0);
        }
        // QVERIFY returns without a value and so cannot be used in a function that returns a path.
        // qFatal ends the whole test program instead.
        if (!doc.SaveToFile())
            qFatal("cannot write the test portfolio");
        return path;
    }
    // Loads the file into a new document, so the comparison covers what was saved and not what an
    // open document still holds in memory.
    static QStringList ReadBack(const QString& path) {
        CTavinelDoc doc;
        // The marker makes the comparison fail with a readable difference, where going on would
        // dereference a null m_pUserObj.
        if (!doc.OnOpenDocument(path) || !doc.m_pUserObj)
            return {u"<unreadable>"_s};
        return Describe(*doc.m_pUserObj);
    }
    static CsvImportRequest Request(const QByteArray& csv, bool consolidate = false) {
        CsvImportRequest r;
        // The guess has to come first, since the table is read with the settings it yields. Tests
        // that change settings afterwards, such as the type map, work on a table that has already
        // been read.
        r.settings = GuessImportSettings(csv);
        r.table = ReadImportTable(csv, r.settings);
        r.consolidate = consolidate;
        // A fixed day keeps the results independent of the clock. Rows without a date take it, and
        // the limit for late dates counts from it: 2024-07-08 is eight days on and is refused.
        r.today = COleDateTime(2024, 6, 30, 0, 0, 0);
        // Set after the guess, so it replaces whatever currency the guess put there. The sample
        // with a GBP row is refused against this value.
        r.settings.currency = u"USD"_s;
        return r;
    }
    // Hands the document to the caller. In a call such as PreviewImport(*OpenDoc(path), ...) the
    // temporary lives until the end of the full expression, long enough for the preview.
    static std::unique_ptr<CTavinelDoc> OpenDoc(const QString& path) {
        auto doc = std::make_unique<CTavinelDoc>();
        if (!doc->OnOpenDocument(path))
            qFatal("cannot open the test portfolio");
        return doc;
    }
    // Imports csv into the portfolio at path; the outcome.
    static ImportOutcome Import(const QString& path, const CsvImportRequest& request) {
        // The document is dropped on return, so callers judge the result by the outcome and by the
        // file.
        CTavinelDoc doc;
        if (!doc.OnOpenDocument(path))
            qFatal("cannot open the test portfolio");
        QString error;
        const ImportOutcome outcome = ImportIntoDocument(doc, request, &error);
        // Any error ends the program, so this helper suits only imports that should report none.
        // Refused rows and a refused table arrive in the outcome, not in the error. The test of a
        // failed save calls ImportIntoDocument itself.
        if (!error.isEmpty())
            qFatal("the import failed: %s", qPrintable(error));
        return outcome;
    }

private slots:
    // Qt Test calls init before each test function, and before each data row of a data-driven one,
    // with cleanup after it. No row sees what an earlier one has booked.
    void init() { m_dir = std::make_unique<QTemporaryDir>(); }
    void cleanup() { m_dir.reset(); }

    // Each row gives the CSV bytes, the cash to start with, the account expected afterwards in the
    // form Describe writes, and the summary of the outcome.
    void samples_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<double>("cash");
        QTest::addColumn<QStringList>("account");
        QTest::addColumn<QString>("summary");

        // The cash runs 10000 - 1209.95 - 1500 + 515.05 + 12.40 + 1.05 = 7818.55. The sale's
        // profit leaves commissions out: 4 x (130.00 - 120.50) = 38.00.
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

        // The split row gives the shares added, not a ratio: 15.5 on top of 15.5 held doubles each
        // lot, 10 to 20 and 5.5 to 11, and halves its price to 12.75 and 15. The sale of 31 then
        // closes both lots and leaves two entries, with profits of 20 x 1.25 = 25 and 11 x -1 =
        // -11, though the summary counts one sale. The whole commission stands on the first. The
        // split row has no name, so the company comes from the holding.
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
                           u"Split GLE 20.00 on 2024-01-20, profit 0.00, Soci\u00e9t\u00e9 G\u00e9n\u00e9rale (Stock Split)"_s,
                           u"Split GLE 11.00 on 2024-01-20, profit 0.00, Soci\u00e9t\u00e9 G\u00e9n\u00e9rale (Stock Split)"_s,
                           u"Sale GLE 20.00 sold at 14.00 on 2024-02-13, commission 1.00, profit 25.00, Soci\u00e9t\u00e9 G\u00e9n\u00e9rale"_s,
                           u"Sale GLE 11.00 sold at 14.00 on 2024-02-13, commission 0.00, profit -11.00, Soci\u00e9t\u00e9 G\u00e9n\u00e9rale"_s}
            << u"Booked 4 of 4 rows:\n  2 purchases\n  1 sale\n  1 split"_s;

        // The day 20 in the second row shows that the month comes first. The sale's quantity of -1
        // books as one share sold, and the withdrawal's positive 500.00 still leaves the cash. The
        // cash is 5000 - 3087.25 + 1300 + 3.10 - 500 = 2715.85.
        QTest::newRow("US dates, currency signs, quoted thousands, parentheses, a sale priced by its amount")
            << "Date,Transaction Type,Symbol,Security Description,Qty,Unit Price,Fees,Net Amount\n"
               "\"1/5/2024\",Buy,AAPL,Apple Inc.,2.5,\"$1,234.50\",$1.00,\"($3,087.25)\"\n"
               "1/20/2024,Sell,AAPL,Apple Inc.,-1,,$0.50,\"$1,300.00\"\n"
               "2/15/2024,Reinvest Dividend,AAPL,Apple Inc.,,,,$3.10\n"
               "3/1/2024,Withdrawal,,,,,,500.00\n"_ba
            << 5000.0
            // The sale's net amount is its proceeds less the commission: sold at 1300.50.
            << QStringList{u"cash 2715.85"_s,
                           u"holding AAPL 1.50 x 1234.50 on 2024-01-05, Apple Inc."_s,
                           u"Purchase AAPL 2.50 on 2024-01-05 at 1234.50, commission 1.00, Apple Inc."_s,
                           u"Sale AAPL 1.00 sold at 1300.50 on 2024-01-20, commission 0.50, profit 66.00, Apple Inc."_s,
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
                           u"Purchase XYZ 2.00 on 2024-01-05 at 7.50, commission 1.00 (good)"_s}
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

        // Each number passes its own check here while the result does not: 9000000 shares at
        // 9000000 are within reach singly, but their cost is refused. After the one good purchase
        // the cash is 9999994999850, and the dividend would take it to 10000003999850, which is
        // refused. Refused rows leave the running cash as it was, so the later sale is measured
        // against the same balance.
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
        // The price is worked out from the amount, and the commission moves it in opposite
        // directions: a purchase gives (1209.95 - 4.95) / 10 = 120.50, a sale (1295.05 + 4.95) /
        // 10 = 130.00.
        QTest::newRow("an amount with the commission in it and no price")
            << "Date,Action,Symbol,Quantity,Commission,Amount\n"
               "2024-01-15,Buy,IBM,10,4.95,\"-1,209.95\"\n"
               "2024-02-01,Sell,IBM,10,4.95,\"1,295.05\"\n"_ba
            << 10000.0
            << QStringList{u"cash 10085.10"_s,
                           u"Purchase IBM 10.00 on 2024-01-15 at 120.50, commission 4.95"_s,
                           u"Sale IBM 10.00 sold at 130.00 on 2024-02-01, commission 4.95, profit 95.00"_s}
            << u"Booked 2 of 2 rows:\n  1 purchase\n  1 sale"_s;

        // Both columns count towards the one commission of the entry: 4.95 + 0.05 = 5.00. Headers
        // with a unit in parentheses are still recognised.
        QTest::newRow("a commission and a fee column summed")
            << "Date,Action,Symbol,Quantity,Price,Commission ($),Fees ($),Amount ($)\n"
               "2024-01-15,Buy,IBM,10,120.50,4.95,0.05,-1210.00\n"_ba
            << 10000.0
            << QStringList{u"cash 8790.00"_s, u"holding IBM 10.00 x 120.50 on 2024-01-15, "_s,
                           u"Purchase IBM 10.00 on 2024-01-15 at 120.50, commission 5.00"_s}
            << u"Booked 1 of 1 rows:\n  1 purchase"_s;

        // The header's string literal is cut after \xbc because the c of "ck" is a hexadecimal
        // digit and would otherwise join the escape. The purchase's amount is positive, so the
        // type decides that cash goes out. The dividend books net of the tax, 25.00 - 3.75 =
        // 21.25, and its comment keeps the tax withheld.
        QTest::newRow("German: semicolons, decimal commas, euro amounts, a tax withheld")
            << "Datum;Typ;Wertpapier;Ticker;St\xc3\xbc"
               "ck;Kurs;Geb\xc3\xbchren;Steuern;Betrag\n"
               "02.01.2024;Kauf;SAP SE;SAP;10;123,45;4,95;;1.239,45 \xe2\x82\xac\n"
               "15.02.2024;Verkauf;SAP SE;SAP;4;130,00;4,95;;515,05 \xe2\x82\xac\n"
               "15.03.2024;Dividende;SAP SE;SAP;;;;3,75;25,00 \xe2\x82\xac\n"
               "28.03.2024;Zinsen;;;;;;;1,50 \xe2\x82\xac\n"_ba
            << 5000.0
            << QStringList{u"cash 4298.35"_s,
                           u"holding SAP 6.00 x 123.45 on 2024-01-02, SAP SE"_s,
                           u"Purchase SAP 10.00 on 2024-01-02 at 123.45, commission 4.95, SAP SE"_s,
                           u"Sale SAP 4.00 sold at 130.00 on 2024-02-15, commission 4.95, profit 26.20, SAP SE"_s,
                           u"Dividend SAP 0.00 on 2024-03-15, profit 21.25, SAP SE (Steuern 3.75 withheld)"_s,
                           u"Interest  0.00 on 2024-03-28, profit 1.50"_s}
            << u"Booked 4 of 4 rows:\n  1 purchase\n  1 sale\n  1 dividend\n  1 interest entry"_s;

        QTest::newRow("a broker's preamble before the header and a total after the rows")
            << "Account Statement\nAccount: 12345678\nPeriod: 2024\n\n"
               "Date,Action,Symbol,Quantity,Price,Fees,Amount\n"
               "2024-01-15,Buy,IBM,10,120.50,4.95,-1209.95\n"
               "Total,,,,,,-1209.95\n"_ba
            << 10000.0
            << QStringList{u"cash 8790.05"_s, u"holding IBM 10.00 x 120.50 on 2024-01-15, "_s,
                           u"Purchase IBM 10.00 on 2024-01-15 at 120.50, commission 4.95"_s}
            << u"Booked 1 of 2 rows:\n  1 purchase\nLeft out 1 row:\n  Line 7: no type"_s;

        // This type comes with shares and a price and so opens a lot of its own, unlike the
        // "Reinvest Dividend" row above, which has neither and books as a dividend. The two lots
        // stay apart because the request does not consolidate.
        QTest::newRow("a reinvestment is a purchase")
            << "Date,Action,Symbol,Quantity,Price,Amount\n"
               "2024-01-15,Buy,KO,10,60,-600\n"
               "2024-04-01,Reinvest Shares,KO,0.25,62,-15.50\n"_ba
            << 1000.0
            << QStringList{u"cash 384.50"_s, u"holding KO 10.00 x 60.00 on 2024-01-15, "_s,
                           u"holding KO 0.25 x 62.00 on 2024-04-01, "_s,
                           u"Purchase KO 10.00 on 2024-01-15 at 60.00, commission 0.00"_s,
                           u"Purchase KO 0.25 on 2024-04-01 at 62.00, commission 0.00"_s}
            << u"Booked 2 of 2 rows:\n  2 purchases"_s;

        // Taken in file order, the first sale would find nothing to sell. By date, the purchase of
        // 10 comes first, then the sale of 1 on the same day, then the sale of 4, which leaves 5.
        // The cash is 10000 - 1205 + 121 + 520 = 9436.
        QTest::newRow("newest first: booked in the order of the dates")
            << "Date,Action,Symbol,Quantity,Price\n"
               "2024-02-01,Sell,IBM,4,130\n"
               "2024-01-15,Buy,IBM,10,120.50\n"
               "2024-01-15,Sell,IBM,1,121\n"_ba
            << 10000.0
            << QStringList{u"cash 9436.00"_s, u"holding IBM 5.00 x 120.50 on 2024-01-15, "_s,
                           u"Purchase IBM 10.00 on 2024-01-15 at 120.50, commission 0.00"_s,
                           u"Sale IBM 1.00 sold at 121.00 on 2024-01-15, commission 0.00, profit 0.50"_s,
                           u"Sale IBM 4.00 sold at 130.00 on 2024-02-01, commission 0.00, profit 38.00"_s}
            << u"Booked 3 of 3 rows:\n  1 purchase\n  2 sales"_s;

        QTest::newRow("other currencies, late dates, text after dates, bad symbols")
            << "Date,Type,Symbol,Quantity,Price,Currency\n"
               "2024-01-02,Buy,IBM,1,10,USD\n"
               "2024-01-02,Buy,BARC,1,0.70,GBP\n"
               "9999-12-31,Buy,IBM,1,10,USD\n"
               "2024-07-08,Buy,IBM,1,10,USD\n"
               "2024-01-01 garbage,Buy,IBM,1,10,USD\n"
               "2024-01-03,Buy,VERYLONGTICKER,1,10,USD\n"
               "2024-01-03,Buy,\"A\nB\",1,10,USD\n"
               "2024-01-03,Buy,A\x01"
               "B,1,10,USD\n"_ba
            << 100.0
            << QStringList{u"cash 90.00"_s, u"holding IBM 1.00 x 10.00 on 2024-01-02, "_s,
                           u"Purchase IBM 1.00 on 2024-01-02 at 10.00, commission 0.00"_s}
            << u"Booked 1 of 8 rows:\n"
               "  1 purchase\n"
               "Left out 7 rows:\n"
               "  Line 3: the row is in GBP, not in the portfolio's currency USD\n"
               "  Line 4: the date 9999-12-31 is more than 7 days after today\n"
               "  Line 5: the date 2024-07-08 is more than 7 days after today\n"
               "  Line 6: the date \"2024-01-01 garbage\" is not a date of the form ISO (YYYY-MM-DD)\n"
               "  Line 7: the symbol \"VERYLONGTICKER\" is longer than 10 characters\n"
               "  Line 8: the symbol \"A?B\" holds a control character\n"
               "  Line 10: the symbol \"A?B\" holds a control character"_s;
    }
    // Runs once per row above. It calls ImportIntoDocument directly instead of through Import
    // because it needs the document afterwards, to compare its memory with the file.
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
        // Checked first, so a failed save shows its own message and not just a differing summary.
        QCOMPARE(error, QString());
        QCOMPARE(outcome.Summary(), summary);
        QCOMPARE(ReadBack(path), account);
        // The open document took the same content.
        QCOMPARE(Describe(*doc.m_pUserObj), account);
    }

    void salesSellOnlyWhatWasBoughtByTheirDate() {
        // The portfolio's IBM was bought on 2023-06-01: a sale dated before cannot sell it.
        const QString path = MakePortfolio(1000.0, {{u"IBM"_s, 10.0, 100.0}});
        // Rows are taken by date, not as listed. The sale of 1 July comes before the purchase of 3
        // July and finds only 10 shares, so 12 are refused. On 4 July there are 14, and the sale
        // of 12 takes the older 10 first and then 2 of the new lot.
        const ImportOutcome outcome = Import(path, Request("Date,Type,Symbol,Quantity,Price\n"
                                                           "2023-05-02,Sell,IBM,5,110\n"
                                                           "2023-07-03,Buy,IBM,4,120\n"
                                                           "2023-07-01,Sell,IBM,12,130\n"
                                                           "2023-07-04,Sell,IBM,12,130\n"_ba));
        QCOMPARE(outcome.Summary(),
                 u"Booked 2 of 4 rows:\n  1 purchase\n  1 sale\n"
                 "Left out 2 rows:\n"
                 "  Line 2: Only 0 shares of IBM were bought on or before 2 May 2023, 5 to sell.\n"
                 "  Line 4: only 10 shares of IBM held, 12 to sell"_s);
        // What is left is 2 shares of the lot bought at 120. The cash is 1000 - 4 x 120 + 12 x 130
        // = 2080. The history lines are cut off and not compared.
        QCOMPARE(ReadBack(path).mid(0, 2),
                 (QStringList{u"cash 2080.00"_s, u"holding IBM 2.00 x 120.00 on 2023-07-03, "_s}));
    }

    void priceAndAmountThatDisagree() {
        // The price books; the preview says how far the amount is from it.
        const QString path = MakePortfolio(10000.0);
        // Price x shares + commission is 10 x 120.50 + 4.95 = 1209.95. The first amount is 5.05
        // away and gets the remark. The second is off by a single cent and gets none.
        const ImportOutcome outcome =
            Import(path, Request("Date,Action,Symbol,Quantity,Price,Commission,Amount\n"
                                 "2024-01-15,Buy,IBM,10,120.50,4.95,-1215.00\n"
                                 "2024-01-16,Buy,IBM,10,120.50,4.95,-1209.96\n"_ba));
        QCOMPARE(outcome.rows.size(), size_t(2));
        QCOMPARE(outcome.rows[0].text,
                 u"Purchase of 10 IBM at 120.50 (the amount 1215.00 differs by 5.05 from price x shares + "
                 "commission)"_s);
        QCOMPARE(outcome.rows[1].text, u"Purchase of 10 IBM at 120.50"_s);
        // Both rows cost 1209.95 whatever their amounts say: 10000 - 2 x 1209.95 = 7580.10.
        QCOMPARE(ReadBack(path).first(), u"cash 7580.10"_s);
    }

    void typeValuesMappedByTheUser() {
        const QString path = MakePortfolio(1000.0);
        CsvImportRequest request = Request("Datum;Typ;Ticker;St\xc3\xbc"
                                           "ck;Kurs\n"
                                           "01.02.2024;Sparplan;SAP;2;100,00\n"
                                           "01.03.2024;Kauf;SAP;1;110,00\n"_ba);
        // The preview shows the refusal first, which proves that the mapping below is what makes
        // the row bookable. It runs on a document of its own, so nothing carries over into the
        // import.
        const ImportOutcome unmapped = PreviewImport(*OpenDoc(path), request);
        QCOMPARE(unmapped.rows[0].text, u"the type \"Sparplan\" is not one to book"_s);
        // The key is in lower case although the rows say "Sparplan", so a key is matched without
        // regard to the case in the text.
        request.settings.typeMap.insert(u"sparplan"_s, ImportKind::Purchase);
        const ImportOutcome outcome = Import(path, request);
        QCOMPARE(outcome.Summary(), u"Booked 2 of 2 rows:\n  2 purchases"_s);
        QCOMPARE(ReadBack(path).first(), u"cash 690.00"_s);
    }

    void theSameFileTwice() {
        const QString path = MakePortfolio(10000.0);
        const QByteArray csv = "Date,Action,Symbol,Quantity,Price,Commission,Amount\n"
                               "2024-01-15,Buy,IBM,10,120.50,4.95,\n"
                               "2024-01-20,Buy,IBM,2,121.00,0,\n"
                               "2024-02-01,Sell,IBM,12,130.00,4.95,\n"
                               "2024-03-01,Dividend,IBM,,,,12.40\n"_ba;
        // The sale of 12 closes two lots and so leaves two history entries for one row. The second
        // import has to recognise that row from both.
        QCOMPARE(Import(path, Request(csv)).BookedCount(), 4);
        const QStringList once = ReadBack(path);
        const QByteArray before = Contents(path);
        const ImportOutcome again = Import(path, Request(csv));
        QCOMPARE(again.Summary(), u"Nothing was booked: none of the 4 rows could be.\n"
                                  "Left out 4 rows already booked."_s);
        QCOMPARE(again.rows[0].text, u"already booked: Purchase of 10 IBM at 120.50"_s);
        QVERIFY(again.rows[2].alreadyBooked);
        // The bytes are compared, so a save that rewrote the same account in another form would
        // show up too.
        QCOMPARE(Contents(path), before);
        // A row ticked in the preview is booked again; a real second trade of the day is not a duplicate.
        CsvImportRequest ticked = Request(csv + "2024-03-01,Dividend,IBM,,,,12.40\n"_ba);
        ticked.settings.bookAgain.insert(3);
        const ImportOutcome third = Import(path, ticked);
        QCOMPARE(third.Summary(), u"Booked 2 of 5 rows:\n  1 purchase\n  1 dividend\n"
                                  "Left out 3 rows already booked."_s);
        QCOMPARE(ReadBack(path).size(), once.size() + 3); // a holding and two entries more
    }

    void historyExportImportsBackTheSame() {
        const QString first = MakePortfolio(10000.0);
        Import(first, Request("Trade Date,Action,Symbol,Quantity,Price,Commission,Amount,Comment\n"
                              "2024-01-15,Bought,IBM,10,120.50,4.95,,first lot\n"
                              "2024-01-16,Bought,MSFT,5,300,0,,\n"
                              "2024-01-20,Bought,IBM,4,125.25,1.00,,\n"
                              "2024-02-01,Sold,IBM,12,130.00,4.95,,\n"
                              "2024-03-01,Dividend,IBM,,,,12.40,\n"
                              "2024-03-31,Interest,,,,,1.05,\n"
                              "2024-04-02,Withdrawal,,,,,100,\n"_ba));
        const QStringList booked = ReadBack(first);
        // Of the 14 IBM shares 12 are sold, 10 from the first lot and 2 from the second, which
        // leaves 2 of IBM and 5 of MSFT.
        QCOMPARE(booked.size(), 11); // cash, 2 holdings, 8 entries (the sale in two)
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(first));
        // These pointers are borrowed from the document's history, so doc must stay alive and
        // unchanged until HistoryCsv has run.
        std::vector<const CTickerObj*> entries;
        for (const auto& e : doc.m_pUserObj->m_history)
            entries.push_back(e.get());
        const QByteArray exported = HistoryCsv(entries);
        QVERIFY(exported.startsWith("Type,Purchase Date,Sell Date,Ticker,Shares,Price,Total,Profit/Loss,"
                                    "Comment,Commission\r\n"));
        // The new directory is made before the old one is released, so their paths differ. The old
        // one is then deleted with the first portfolio in it, and the path in first must not be
        // used from here on.
        m_dir = std::make_unique<QTemporaryDir>();
        const QString second = MakePortfolio(10000.0);
        const ImportOutcome outcome = Import(second, Request(exported));
        // The export writes one row per history entry, so the sale that was one row in the
        // broker's text comes back as two, and 7 rows become 8.
        QCOMPARE(outcome.Summary(), u"Booked 8 of 8 rows:\n  3 purchases\n  2 sales\n  1 dividend\n"
                                    "  1 interest entry\n  1 other entry"_s);
        // Covers commissions, profits and comments as well as holdings and cash, so a field lost
        // in either direction shows up here.
        QCOMPARE(ReadBack(second), booked);
    }

    void dateAmbiguity_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<bool>("ambiguous");
        QTest::addColumn<QList<int>>("examples"); // rows
        // The examples are the first two rows that would read as different days, as indexes
        // counted from 0. Row 1, 05/05, is passed over because it is the same day either way. Row
        // 3, 12/11, would also serve but is not listed.
        QTest::newRow("days all 12 or less")
            << "Date,Symbol,Quantity,Price\n01/03/2024,IBM,1,1\n05/05/2024,IBM,1,1\n02/04/2024,IBM,1,1\n"
               "12/11/2024,IBM,1,1\n"_ba
            << true << QList<int>{0, 2};
        // One day above 12 settles the whole column: 13/04 can only be day first, so 01/03 is read
        // that way too.
        QTest::newRow("a day above 12 tells") << "Date,Symbol,Quantity,Price\n01/03/2024,IBM,1,1\n"
                                                 "13/04/2024,IBM,1,1\n"_ba
                                              << false << QList<int>{};
        QTest::newRow("ISO") << "Date,Symbol,Quantity,Price\n2024-01-03,IBM,1,1\n"_ba << false
                             << QList<int>{};
        // The order of day and month is still unknown here, but it makes no difference to any
        // date, so there is nothing to ask.
        QTest::newRow("days equal to months read alike")
            << "Date,Symbol,Quantity,Price\n01/01/2024,IBM,1,1\n"_ba << false << QList<int>{};
    }
    void dateAmbiguity() {
        QFETCH(QByteArray, csv);
        QFETCH(bool, ambiguous);
        QFETCH(QList<int>, examples);
        const CsvImportRequest r = Request(csv);
        const DateAmbiguity a = FindDateAmbiguity(r.table, r.settings);
        QCOMPARE(a.ambiguous, ambiguous);
        // The examples are copied into a QList so that they have the same type as the expected
        // column, which QCOMPARE needs.
        QCOMPARE(QList<int>(a.examples.begin(), a.examples.end()), examples);
    }

    void quoteNeverClosedBooksNothing() {
        const QString path = MakePortfolio(1000.0);
        const QByteArray before = Contents(path);
        const ImportOutcome outcome = Import(path, Request("Date,Type,Symbol,Quantity,Price,Comment\n"
                                                           "2024-01-02,Buy,IBM,1,1,\"ok\"\n"
                                                           "2024-01-03,Buy,IBM,1,1,\"never closed\n"
                                                           "2024-01-04,Buy,IBM,1,1,\n"_ba));
        QCOMPARE(outcome.BookedCount(), 0);
        QCOMPARE(outcome.Summary(), u"Nothing was booked: the quote that opens on line 3 is never closed."_s);
        QCOMPARE(Contents(path), before);
    }

    void consolidation_data() {
        QTest::addColumn<bool>("consolidate");
        QTest::addColumn<QStringList>("holdings");
        // The price is the average over all lots: (10 x 100 + 10 x 120 + 20 x 120) / 40 = 115. The
        // merged holding takes the date of the last purchase.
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
        // The preview is asked without consolidation in both data rows, since the flag only
        // reports that the question arises. The answer goes in with the import below.
        QVERIFY(PreviewImport(doc, Request(csv)).purchaseOfHeldTicker);
        QCOMPARE(Contents(path), before);
        // The document in memory is checked as well as the file, because a preview that booked
        // into the open document would leave the file as it was.
        QCOMPARE(doc.m_pUserObj->m_holdings.GetCount(), 1);
        QString error;
        ImportIntoDocument(doc, Request(csv, consolidate), &error);
        QCOMPARE(error, QString());
        QStringList got = ReadBack(path);
        // Both data rows cost the same, 10000 - 1200 - 2400 = 6400, so consolidating changes the
        // lots but not the cash. takeFirst also removes the cash line, leaving the holdings at the
        // front.
        QCOMPARE(got.takeFirst(), u"cash 6400.00"_s);
        QCOMPARE(got.mid(0, int(holdings.size())), holdings);
    }

    void noQuestionForNewTickers() {
        const QString path = MakePortfolio(10000.0, {{u"IBM"_s, 10.0, 100.0}});
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(path));
        // The portfolio holds only IBM, and two different new tickers in one import have nothing
        // to merge with.
        QVERIFY(!PreviewImport(doc, Request("Symbol,Quantity,Price\nMSFT,1,2\nAAPL,1,2\n"_ba))
                     .purchaseOfHeldTicker);
    }

    void withoutDateOrTypeColumns() {
        // The sign of the quantity tells a sale; rows without dates take today's.
        const QString path = MakePortfolio(0.0);
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(path));
        QString error;
        // Starting from no cash, the purchase takes the balance to -12.3456 before the sale brings
        // in 13.58016, and it is still booked.
        ImportIntoDocument(doc, Request("Symbol,Shares,Price\nIBM,0.123456,100\nIBM,-0.123456,110\n"_ba),
                           &error);
        QCOMPARE(error, QString());
        // The sale matches the six-decimal quantity exactly, so no holding remains. Cash and
        // profit are both 0.123456 x 10 = 1.23456, printed as 1.23.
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
        // The table is well formed and its one row is refused, unlike the test of the open quote,
        // where the table itself is turned down. In both cases the file keeps its bytes.
        const ImportOutcome outcome = ImportIntoDocument(
            doc, Request("Date,Type,Symbol,Quantity,Price\n2024-01-01,Sell,IBM,1,1\n"_ba), &error);
        QCOMPARE(outcome.BookedCount(), 0);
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
            QVERIFY(full.IsSet());
            // The limit covers only this block, so the import's save runs under it and the checks
            // below do not. The error is collected here and not compared until the block has
            // ended.
            ImportIntoDocument(doc, Request("Symbol,Quantity,Price\nMSFT,1,2\nAAPL,1,2\n"_ba), &error);
        }
        QCOMPARE(error, u"Destination disk drive is full."_s);
        QCOMPARE(Contents(path), before);
        // The import must leave the open document as it was too. If the new holdings stayed in
        // memory after a failed save, a later save would write bookings that the user was told had
        // failed.
        QCOMPARE(Describe(*doc.m_pUserObj),
                 (QStringList{u"cash 1000.00"_s, u"holding IBM 10.00 x 100.00 on 2023-06-01, "_s}));
    }
};

// Supplies main with a QCoreApplication, so the tests run without a display. The moc include after
// it is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCsvImportBook)
#include "test_csvimportbook.moc"
