// Portfolio Properties: a new cash books the difference as an Other entry of type Other dated today
// (a deposit or a withdrawal), and the benchmark field keeps the portfolio's benchmark in the
// settings by the file's path, never in the file.

#include "benchmarksetting.h"
#include "portfoliofixture.h"

using namespace Qt::StringLiterals;

class TestPortfolioProps : public QObject {
    Q_OBJECT
    CPortfolioFixture f;

    // Opens a portfolio with 1000 in cash and answers Portfolio Properties with these fields.
    QString Answer(const QString& cash, const std::optional<QString>& benchmark, QString* shownBenchmark) {
        const QString path = f.MakePortfolio(u"Book"_s, 1000.0, {{u"IBM"_s, 100, 10}});
        if (!f.Open(path))
            return {};
        WhenDialog([=](QDialog* dlg) {
            *shownBenchmark = Field(dlg, 1014)->text();
            Type(dlg, 1012, cash);
            if (benchmark)
                Type(dlg, 1014, *benchmark);
            Press(dlg, 1);
        });
        if (!f.Command(ID_PORTFOLIO_PROPERTIES))
            return {};
        return path;
    }

private slots:
    void init() { f.Init(); }
    void cleanup() { f.Cleanup(); }

    void cashChangeBooksAnEntry_data() {
        QTest::addColumn<QString>("cash");
        QTest::addColumn<double>("amount"); // 0: no entry
        QTest::addColumn<QString>("comment");
        QTest::newRow("more: a deposit") << u"1500"_s << 500.0 << u"Deposit (Portfolio Properties)"_s;
        QTest::newRow("less: a withdrawal")
            << u"750.25"_s << -249.75 << u"Withdrawal (Portfolio Properties)"_s;
        QTest::newRow("the same: nothing") << u"1000"_s << 0.0 << QString();
    }
    void cashChangeBooksAnEntry() {
        QFETCH(QString, cash);
        QFETCH(double, amount);
        QFETCH(QString, comment);
        QString shown;
        const QString path = Answer(cash, std::nullopt, &shown);
        QVERIFY(!path.isEmpty());
        const std::unique_ptr<CUserObj> back = CPortfolioFixture::ReadBack(path);
        QVERIFY(back);
        QCOMPARE(back->m_dCash, cash.toDouble());
        if (amount == 0.0) {
            QCOMPARE(back->m_history.GetCount(), 0);
            return;
        }
        QCOMPARE(back->m_history.GetCount(), 1);
        const CTickerObj* entry = back->m_history.GetAt(0);
        QCOMPARE(entry->m_nType, int(CTickerObj::Other));
        QCOMPARE(entry->m_dProfit, amount);
        QCOMPARE(entry->m_strComment, comment);
        const QDate today = QDate::currentDate();
        QCOMPARE(QDate(entry->m_dtPurchase.GetYear(), entry->m_dtPurchase.GetMonth(),
                       entry->m_dtPurchase.GetDay()),
                 today);
    }

    void benchmarkKeptInTheSettings_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // as read back: the default when none is kept
        QTest::addColumn<bool>("entry");     // whether the settings hold one for the file
        QTest::newRow("a ticker, upper-cased") << u" ^ndx"_s << u"^NDX"_s << true;
        QTest::newRow("emptied: the default") << QString() << u"^GSPC"_s << false;
    }
    void benchmarkKeptInTheSettings() {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(bool, entry);
        QString shown;
        const QString path = Answer(u"1000"_s, typed, &shown);
        QVERIFY(!path.isEmpty());
        QCOMPARE(shown, u"^GSPC"_s);
        QCOMPARE(ReadBenchmark(f.profile->Settings(), path), stored);
        QCOMPARE(f.profile->Settings().contains(BenchmarkKeyPath(path)), entry);
        // Not in the file.
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(!file.readAll().contains("NDX"));

        // Shown again the next time.
        WhenDialog([&](QDialog* dlg) {
            shown = Field(dlg, 1014)->text();
            dlg->reject();
        });
        QVERIFY(f.Command(ID_PORTFOLIO_PROPERTIES));
        QCOMPARE(shown, stored);
    }
};

QTEST_MAIN(TestPortfolioProps)
#include "test_portfolioprops.moc"
