// The performance figures as tvpdump prints them: money to the cent, rates to 1e-10, each in the
// shortest form that reads back, at every level of the report.

#include "performancejson.h"

#include <QTest>

#include <limits>

class TestPerformanceJson : public QObject {
    Q_OBJECT

private slots:
    void figuresWithoutFloatNoise_data() {
        QTest::addColumn<double>("money");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QByteArray>("moneyText");
        QTest::addColumn<QByteArray>("rateText");
        // The rate is cut to ten decimals, 0.1234567890, and its last zero then falls away in the
        // shortest form.
        QTest::newRow("sums of cents")
            << 17.011999999999944 << 0.1234567890123 << QByteArray("17.01") << QByteArray("0.123456789");
        QTest::newRow("just above") << 59.940000000000005 << 0.30000000000000004 << QByteArray("59.94")
                                    << QByteArray("0.3");
        // 0.125 is exact in binary, so this is a true tie and must go up to 0.13. The tiny
        // negative rate rounds to zero and must not print as -0.
        QTest::newRow("half a cent up") << 0.125 << -0.00000000004 << QByteArray("0.13") << QByteArray("0");
        QTest::newRow("negative") << -1234.5678 << -0.05000000000000001 << QByteArray("-1234.57")
                                  << QByteArray("-0.05");
        QTest::newRow("whole") << 1000.0 << 2.0 << QByteArray("1000") << QByteArray("2");
        // 1e-10 is one step of the rate's rounding, so it survives, and its shortest form is the
        // one with an exponent.
        QTest::newRow("large") << 123456789012.344 << 1.0e-10 << QByteArray("123456789012.34")
                               << QByteArray("1e-10");
    }
    void figuresWithoutFloatNoise() {
        QFETCH(double, money);
        QFETCH(double, rate);
        QFETCH(QByteArray, moneyText);
        QFETCH(QByteArray, rateText);
        // The same amount goes into each money field and the same rate into each rate, so a field
        // that misses its rounding lowers the count for its key.
        Figures f;
        f.value = f.invested = f.realised = f.unrealised = f.dividends = f.interest = f.commissions = money;
        f.irr = f.irrAnnualised = f.ttwrorAnnualised = f.ttwror = rate;
        PerformanceReport r;
        r.from = QDate(2024, 1, 1);
        r.to = QDate(2024, 12, 31);
        r.total = f;
        HoldingFigures h;
        h.ticker = QStringLiteral("IBM");
        h.shares = 10.5;
        h.figures = f;
        r.holdings.push_back(h);
        r.years[2024] = YearFigures{money, money, money, money};
        const QByteArray json = ReportToJson(r);
        // Counts the entries that have exactly this key and text. The closing quote keeps irr from
        // matching irr_annualised, and the comma or line end after the text keeps 0.3 from
        // matching 0.30000000000000004.
        const auto count = [&json](const char* key, const QByteArray& text) {
            const QByteArray entry = QByteArray("\"") + key + "\": " + text;
            return json.count(QByteArray(entry + ',')) + json.count(QByteArray(entry + '\n'));
        };
        for (const char* key : {"value", "invested", "unrealised"})
            QVERIFY2(count(key, moneyText) == 2, json.constData()); // the total and the holding
        for (const char* key : {"realised", "dividends", "interest", "commissions"})
            QVERIFY2(count(key, moneyText) == 3, json.constData()); // and the year
        for (const char* key : {"irr", "irr_annualised", "ttwror", "ttwror_annualised"})
            QVERIFY2(count(key, rateText) == 2, json.constData());
        // A share count is neither.
        QVERIFY2(json.contains("\"shares\": 10.5"), json.constData());
    }

    void noRateStaysNull() {
        PerformanceReport r;
        // Only irr is cleared here; the two yearly rates are left as a new report has them, and
        // they too must print as null.
        r.total.irr.reset();
        QVERIFY(ReportToJson(r).contains("\"irr\": null"));
        // Nor a yearly rate for a period of a year or less.
        QVERIFY(ReportToJson(r).contains("\"irr_annualised\": null"));
        QVERIFY(ReportToJson(r).contains("\"ttwror_annualised\": null"));
    }
};

// The report is plain data turned into bytes, so the test needs no display.
QTEST_GUILESS_MAIN(TestPerformanceJson)
#include "test_performancejson.moc"
