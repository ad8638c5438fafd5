// The facts several programs share: the names of the settings store, the
// default quote server, and where the settings outside the application's
// table live with their defaults.

#include "appnames.h"
#include "benchmarksetting.h"
#include "quoteserverdefaults.h"
#include "settingkeys.h"

#include <QDir>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestFacts : public QObject {
    Q_OBJECT
private slots:
    // Users' settings, caches and key files are found under these names.
    void namesOfTheSettingsStore() {
        QCOMPARE(QString::fromUtf16(kOrganization), QStringLiteral("Kestrune Development"));
        QCOMPARE(QString::fromUtf16(kApplication), QStringLiteral("Vavud Azidazo"));
        QCOMPARE(QString::fromUtf16(kAppGroup), QStringLiteral("Tavinel"));
    }

    void defaultQuoteServer() {
        QCOMPARE(QString::fromUtf16(kDefaultQuoteServerURL), QStringLiteral("http://127.0.0.1:8701"));
        QCOMPARE(int(kDefaultQuoteServerPort), 8701);
        QCOMPARE(QString::fromUtf16(kDefaultQuoteServerHost), QStringLiteral("127.0.0.1"));
        QCOMPARE(QString::fromUtf16(kDefaultQuoteSource), QStringLiteral("yahoo"));
    }

    // The settings that the application's table does not hold.
    void textSettings_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expectedKey");
        QTest::addColumn<QString>("expectedValue");
        const auto row = [](const char* name, const CTextSetting& s, const char* key, const char* value) {
            QTest::newRow(name) << SettingsKeyPath(s) << DefaultText(s) << QString::fromLatin1(key)
                                << QString::fromLatin1(value);
        };
        row("quote source", Setting::kQuoteSource, "Tavinel/Settings/Quote Server/Source", "yahoo");
        row("commission", Setting::kCommission, "Tavinel/Settings/Stock/Commission", "");
        row("home page", Setting::kHomePage, "Tavinel/Settings/Browser View/Home Page",
            "https://finance.yahoo.com/");
        row("search page", Setting::kSearchPage, "Tavinel/Settings/Browser View/Search Page",
            "https://duckduckgo.com/");
        row("period", Setting::kPerformancePeriod, "Tavinel/Settings/Performance/Period", "All");
    }
    void textSettings() {
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, expectedKey);
        QFETCH(QString, expectedValue);
        QCOMPARE(key, expectedKey);
        QCOMPARE(value, expectedValue);
    }

    void sections_data() {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char* name, const char16_t* section, const char* expected) {
            QTest::newRow(name) << QString::fromUtf16(section) << QString::fromLatin1(expected);
        };
        row("portfolio lists", Setting::kStockViewSection, "Settings\\Stock View");
        row("watch lists", Setting::kStockWatchSection, "Settings\\Stock Watch");
        row("history lists", Setting::kStockHistorySection, "Settings\\Stock History");
        row("browser", Setting::kBrowserViewSection, "Settings\\Browser View");
        row("placements", Setting::kPlacementSection, "Settings");
        row("recent files", Setting::kRecentFileSection, "Recent File List");
        row("tool bars", Setting::kToolBarSection, "Standard Tool Bars");
    }
    void sections() {
        QFETCH(QString, section);
        QFETCH(QString, expected);
        QCOMPARE(section, expected);
    }

    // A value name that holds a path stays one key.
    void keyPathKeepsNamesWhole() {
        QCOMPARE(SettingsKeyPath(QStringLiteral("Settings"), QStringLiteral("/a\\b%c Position")),
                 QStringLiteral("Tavinel/Settings/%2Fa%5Cb%25c Position"));
        QCOMPARE(SettingsKeyPath(QStringLiteral("Recent File List"), QString()),
                 QStringLiteral("Tavinel/Recent File List"));
    }

    // Each portfolio's benchmark lives in the settings under the file's path, ^GSPC without one.
    void benchmarkOfAPortfolio() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString portfolio = dir.filePath(QStringLiteral("Retire.tvp"));
        QSettings s(dir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        QCOMPARE(BenchmarkKeyPath(portfolio), QStringLiteral("Tavinel/Settings/Performance/Benchmark/") +
                                                  QString(portfolio).replace(u'/', QStringLiteral("%2F")));
        QCOMPARE(ReadBenchmark(s, portfolio), QStringLiteral("^GSPC"));
        WriteBenchmark(s, portfolio, QStringLiteral(" ^ndx "));
        QCOMPARE(s.value(BenchmarkKeyPath(portfolio)).toString(), QStringLiteral("^NDX"));
        // A relative path names the same file.
        const QString here = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        QCOMPARE(ReadBenchmark(s, QStringLiteral("Retire.tvp")), QStringLiteral("^NDX"));
        QVERIFY(QDir::setCurrent(here));
        QCOMPARE(ReadBenchmark(s, dir.filePath(QStringLiteral("Other.tvp"))), QStringLiteral("^GSPC"));
        // Back to the default: nothing stored.
        WriteBenchmark(s, portfolio, QStringLiteral("^GSPC"));
        QVERIFY(!s.contains(BenchmarkKeyPath(portfolio)));
    }
};

QTEST_APPLESS_MAIN(TestFacts)
#include "test_facts.moc"
