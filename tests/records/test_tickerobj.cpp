#include "archive.h"
#include "bytebuilder.h"
#include "numberformat.h"
#include "recordfields.h"
#include "tickerobj.h"

#include <QTest>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

// Every stored field with a value of its own, so a field swap shows.
void fill(CTickerObj& r) {
    r.m_strTicker = QStringLiteral("IBM");
    r.m_dShares = 2;
    r.m_dPurchasePrice = 3;
    r.m_dtPurchase = COleDateTime(4.25);
    r.m_dCommission = 5;
    r.m_dSalePrice = 6;
    r.m_dtSale = COleDateTime(7.5, COleDateTime::null);
    r.m_dSaleCommission = 8;
    r.m_dLastTrade = 9;
    r.m_dCost = 10;
    r.m_dValue = 11;
    r.m_dProfit = 12;
    r.m_dChange = 13;
    r.m_dVolume = 14;
    r.m_dOpen = 15;
    r.m_dHigh = 16;
    r.m_dLow = 17;
    r.m_dtLastTrade = COleDateTime(18.75);
    r.m_nType = 19;
    r.m_dHighAlarm = 20;
    r.m_dLowAlarm = 21;
    r.m_dtStart = COleDateTime(22.0);
    r.m_strComment = QStringLiteral("c");
    r.m_strCompany = QStringLiteral("Co");
    r.m_bAlarmDisabled = 25;
}

QByteArray filledBytes(qint32 saleStatus = 2) {
    return ByteBuilder()
        .str("IBM")
        .f64(2)
        .f64(3)
        .date(0, 4.25)
        .f64(5)
        .f64(6)
        .date(saleStatus, 7.5)
        .f64(8)
        .f64(9)
        .f64(10)
        .f64(11)
        .f64(12)
        .f64(13)
        .f64(14)
        .f64(15)
        .f64(16)
        .f64(17)
        .date(0, 18.75)
        .i32(19)
        .f64(20)
        .f64(21)
        .date(0, 22.0)
        .str("c")
        .str("Co")
        .i32(25);
}

// A value unlike the default for each kind of field.
void setApart(QString& s, int n) {
    s = QStringLiteral("f%1").arg(n);
}
void setApart(double& d, int n) {
    d = n + 0.5;
}
void setApart(qint32& i, int n) {
    i = n;
}
void setApart(COleDateTime& dt, int n) {
    dt = COleDateTime(n + 0.25);
}

} // namespace

class TestTickerObj : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CNumberFormat::SetDecimalPoint(QLatin1Char('.')); }

    void storesFieldsInOrder() {
        CTickerObj r;
        fill(r);
        CArchive ar;
        r.Serialize(ar);
        QCOMPARE(ar.GetBuffer(), filledBytes());
        QCOMPARE(ar.GetBuffer().size(), 184 + 4 + 2 + 3);
    }

    void defaultRecordIsTheSmallest() {
        CTickerObj r;
        CArchive ar;
        r.Serialize(ar);
        QCOMPARE(ar.GetBuffer().size(), CTickerObj::kMinStoredSize);
        QCOMPARE(CTickerObj::kMinStoredSize, 187);
    }

    void loadsWhatItStores() {
        CTickerObj r;
        fill(r);
        CArchive out;
        r.Serialize(out);
        CTickerObj back;
        CArchive in(out.GetBuffer(), QString());
        back.Serialize(in);
        QCOMPARE(StoredFields(back), StoredFields(r));
        QCOMPARE(back.m_dtSale.m_status, COleDateTime::null);
        QCOMPARE(in.BytesLeft(), 0);
    }

    // The one list of stored fields is the file's order, under the names tvpdump writes.
    void storedFieldListIsTheFileOrder() {
        QStringList listed;
        ForEachStoredField([&](const auto& f) { listed << QLatin1String(f.name); });
        QStringList expected;
        for (const QString& field : StoredFields(CTickerObj()))
            expected << field.section(u'=', 0, 0);
        QCOMPARE(listed, expected);
    }

    // Each listed field alone reaches the file, comes back from it and is copied.
    void everyListedFieldIsStoredReadAndCopied() {
        QStringList failed;
        int n = 0;
        ForEachStoredField([&](const auto& f) {
            CTickerObj r;
            setApart(r.*f.member, ++n);
            CArchive out;
            r.Serialize(out);
            CTickerObj back;
            CArchive in(out.GetBuffer(), QString());
            back.Serialize(in);
            CTickerObj copy;
            copy.CopyFrom(r);
            if (StoredFields(r) == StoredFields(CTickerObj()) || StoredFields(back) != StoredFields(r) ||
                StoredFields(copy) != StoredFields(r) ||
                out.GetBuffer().size() <= CTickerObj::kMinStoredSize - 1)
                failed << QLatin1String(f.name);
        });
        QCOMPARE(n, 25);
        QCOMPARE(failed, QStringList());
    }

    void invalidDatesAreRewritten() {
        const QByteArray bytes = ByteBuilder()
                                     .str("X")
                                     .f64(0)
                                     .f64(0)
                                     .date(1, 123.5) // purchase
                                     .f64(0)
                                     .f64(0)
                                     .date(1, 9.0) // sale
                                     .f64(0)
                                     .f64(0)
                                     .f64(0)
                                     .f64(0)
                                     .f64(0)
                                     .f64(0)
                                     .f64(0)
                                     .f64(0)
                                     .f64(0)
                                     .f64(0)
                                     .date(2, 77.0) // last trade: null stays
                                     .i32(0)
                                     .f64(0)
                                     .f64(0)
                                     .date(1, -5.0) // start
                                     .str("")
                                     .str("")
                                     .i32(0);
        CTickerObj r;
        CArchive in(bytes, QString());
        r.Serialize(in);
        for (const COleDateTime* dt : {&r.m_dtPurchase, &r.m_dtSale, &r.m_dtStart}) {
            QCOMPARE(dt->m_status, COleDateTime::valid);
            QCOMPARE(dt->m_dt, 0.0);
        }
        QCOMPARE(r.m_dtLastTrade.m_status, COleDateTime::null);
        QCOMPARE(r.m_dtLastTrade.m_dt, 77.0);
    }

    void recordCutShortIsEndOfFile() {
        const QByteArray bytes = filledBytes().chopped(1);
        CTickerObj r;
        CArchive in(bytes, QString());
        QVERIFY_THROWS_EXCEPTION(CFileException, r.Serialize(in));
    }

    void formats_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("text");
        const QString dot = QStringLiteral(".");
        const QString comma = QStringLiteral(",");
        struct Row {
            const char* name;
            const char* op;
            double value;
            const char* dotText;
            const char* commaText;
        };
        const Row rows[] = {
            {"shares 100", "Shares", 100, "100", "100"},
            {"shares 12.5", "Shares", 12.5, "12.5", "12,5"},
            {"shares million", "Shares", 1e6, "1e+006", "1e+006"},
            {"shares 1234567", "Shares", 1234567, "1.23457e+006", "1,23457e+006"},
            {"shares 999999", "Shares", 999999, "999999", "999999"},
            {"shares small", "Shares", 0.00001, "0.00001", "0,00001"},
            {"shares six decimals", "Shares", 12.345678, "12.345678", "12,345678"},
            {"shares tenths summed", "Shares", 0.1 + 0.2, "0.3", "0,3"},
            {"shares below a millionth", "Shares", 4e-7, "0", "0"},
            {"shares nearly whole", "Shares", 2.9999999999, "3", "3"},
            {"shares 0.0001", "Shares", 0.0001, "0.0001", "0,0001"},
            {"shares negative", "Shares", -2.5, "-2.5", "-2,5"},
            {"shares huge", "Shares", 1e100, "1e+100", "1e+100"},
            {"profit negative", "Profit", -12.5, "$ -12.50", "$ -12,50"},
            {"profit rounding", "Profit", 2.675, "$ 2.67", "$ 2,67"},
            {"purchase price", "PurchasePrice", 10.005, "$ 10.01", "$ 10,01"},
            {"sale price", "SalePrice", 0, "$ 0.00", "$ 0,00"},
            {"value", "Value", 1234567.891, "$ 1234567.89", "$ 1234567,89"},
            {"open", "Open", 1.5, "$ 1.50", "$ 1,50"},
            {"high", "High", 99.999, "$ 100.00", "$ 100,00"},
            {"low", "Low", -0.001, "$ -0.00", "$ -0,00"},
            {"high alarm", "HighAlarm", 45, "$ 45.00", "$ 45,00"},
            {"low alarm", "LowAlarm", 44.5, "$ 44.50", "$ 44,50"},
            {"last trade", "LastTrade", 12.345, "12.35", "12,35"},
            {"change", "Change", -0.25, "-0.25", "-0,25"},
            {"volume million", "Volume", 1234567, "1,234,567", "1,234,567"},
            {"volume 999", "Volume", 999, "999", "999"},
            {"volume 0", "Volume", 0, "0", "0"},
            {"volume 1000", "Volume", 1000, "1,000", "1,000"},
            {"volume 100", "Volume", 100, "100", "100"},
            {"volume truncated", "Volume", 1999.99, "1,999", "1,999"},
            {"volume 32-bit top", "Volume", 2147483647, "2,147,483,647", "2,147,483,647"},
            {"volume past 32 bits", "Volume", 3000000000.0, "3,000,000,000", "3,000,000,000"},
            {"volume negative", "Volume", -1234, "-1,234", "-1,234"},
            {"profit not a number", "Profit", std::numeric_limits<double>::quiet_NaN(), "$ nan", "$ nan"},
            {"shares infinite", "Shares", std::numeric_limits<double>::infinity(), "inf", "inf"},
            {"change minus infinity", "Change", -std::numeric_limits<double>::infinity(), "-inf", "-inf"},
        };
        for (const Row& r : rows) {
            QTest::addRow("%s, point", r.name)
                << QString(QLatin1String(r.op)) << r.value << dot << QString(QLatin1String(r.dotText));
            QTest::addRow("%s, comma", r.name)
                << QString(QLatin1String(r.op)) << r.value << comma << QString(QLatin1String(r.commaText));
        }
    }
    void formats() {
        QFETCH(QString, op);
        QFETCH(double, value);
        QFETCH(QString, point);
        QFETCH(QString, text);
        CNumberFormat::SetDecimalPoint(point.at(0));
        CTickerObj r;
        using Field = double CTickerObj::*;
        using Format = QString (CTickerObj::*)();
        const QHash<QString, std::pair<Field, Format>> ops{
            {QStringLiteral("Shares"), {&CTickerObj::m_dShares, &CTickerObj::FormatShares}},
            {QStringLiteral("PurchasePrice"),
             {&CTickerObj::m_dPurchasePrice, &CTickerObj::FormatPurchasePrice}},
            {QStringLiteral("SalePrice"), {&CTickerObj::m_dSalePrice, &CTickerObj::FormatSalePrice}},
            {QStringLiteral("LastTrade"), {&CTickerObj::m_dLastTrade, &CTickerObj::FormatLastTrade}},
            {QStringLiteral("Change"), {&CTickerObj::m_dChange, &CTickerObj::FormatChange}},
            {QStringLiteral("Value"), {&CTickerObj::m_dValue, &CTickerObj::FormatValue}},
            {QStringLiteral("Profit"), {&CTickerObj::m_dProfit, &CTickerObj::FormatProfit}},
            {QStringLiteral("Open"), {&CTickerObj::m_dOpen, &CTickerObj::FormatOpen}},
            {QStringLiteral("High"), {&CTickerObj::m_dHigh, &CTickerObj::FormatHigh}},
            {QStringLiteral("Low"), {&CTickerObj::m_dLow, &CTickerObj::FormatLow}},
            {QStringLiteral("Volume"), {&CTickerObj::m_dVolume, &CTickerObj::FormatVolume}},
            {QStringLiteral("HighAlarm"), {&CTickerObj::m_dHighAlarm, &CTickerObj::FormatHighAlarm}},
            {QStringLiteral("LowAlarm"), {&CTickerObj::m_dLowAlarm, &CTickerObj::FormatLowAlarm}},
        };
        QVERIFY(ops.contains(op));
        const auto [field, format] = ops.value(op);
        r.*field = value;
        QCOMPARE((r.*format)(), text);
    }

    // The largest values are written in full, as printf writes them (the process
    // locale of the tests is "C").
    void largestValuesInFull() {
        for (double v : {std::numeric_limits<double>::max(), -std::numeric_limits<double>::max()}) {
            char expected[400];
            std::snprintf(expected, sizeof expected, "$ %.2f", v);
            QCOMPARE(CNumberFormat::Dollars(v), QString::fromLatin1(expected));
            std::snprintf(expected, sizeof expected, "%.2f", v);
            QCOMPARE(CNumberFormat::Fixed2(v), QString::fromLatin1(expected));
        }
    }

    void costAndSaleTotal() {
        CTickerObj r;
        r.m_dShares = 10;
        r.m_dPurchasePrice = 2.5;
        r.m_dSalePrice = 3.25;
        QCOMPARE(r.FormatCost(), QStringLiteral("$ 25.00"));
        QCOMPARE(r.m_dCost, 25.0);
        QCOMPARE(r.FormatSaleTotal(), QStringLiteral("$ 32.50"));
        QCOMPARE(r.m_dCost, 25.0);
        QCOMPARE(r.m_dValue, 0.0);
        QCOMPARE(r.m_dProfit, 0.0);
    }

    // A record keeps no display text: each format's text is its own.
    void formatTextsAreTheirOwn() {
        CTickerObj r;
        r.m_dOpen = 1;
        r.m_dHigh = 2;
        const QString first = r.FormatOpen();
        QCOMPARE(r.FormatHigh(), QStringLiteral("$ 2.00"));
        QCOMPARE(first, QStringLiteral("$ 1.00"));
    }

    void typeNames_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << QStringLiteral("Purchase");
        QTest::newRow("1") << 1 << QStringLiteral("Sale");
        QTest::newRow("2") << 2 << QStringLiteral("Split");
        QTest::newRow("3") << 3 << QStringLiteral("Interest");
        QTest::newRow("4") << 4 << QStringLiteral("Dividend");
        QTest::newRow("5") << 5 << QStringLiteral("Other");
        QTest::newRow("6") << 6 << QString();
        QTest::newRow("-1") << -1 << QString();
    }
    void typeNames() {
        QFETCH(int, type);
        QFETCH(QString, name);
        CTickerObj r;
        r.m_nType = type;
        QCOMPARE(r.GetTypeName(), name);
    }

    void updateValuesIgnoresCommissions() {
        CTickerObj r;
        r.m_dShares = 100;
        r.m_dPurchasePrice = 10;
        r.m_dLastTrade = 12.5;
        r.m_dCommission = 9.99;
        r.m_dSaleCommission = 4;
        r.UpdateValues();
        QCOMPARE(r.m_dCost, 1000.0);
        QCOMPARE(r.m_dValue, 1250.0);
        QCOMPARE(r.m_dProfit, 250.0);
    }

    void copyFromCopiesTheStoredFields() {
        CTickerObj src;
        fill(src);
        CTickerObj dst;
        dst.CopyFrom(src);
        QCOMPARE(StoredFields(dst), StoredFields(src));
    }
};

QTEST_APPLESS_MAIN(TestTickerObj)
#include "test_tickerobj.moc"
