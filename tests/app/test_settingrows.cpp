/*
 * Changes settings through their table rows in a CAppSettings, writes that object through a
 * CProfile to an INI file in a temporary folder, and looks the values up again with a plain
 * QSettings. The reader spells out each full path itself, so a row tied to another setting's entry
 * is noticed. Numbers and colours run as data rows, texts together in one test. In both, the
 * profile is flushed and destroyed before the file is read.
 */
#include "appsettings.h"
#include "profile.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The settings sheet's pages reach a setting through its row of the table: the
// value a page puts there is the one stored under that setting's own entry.
class TestSettingRows : public QObject {
    Q_OBJECT
private slots:
    void numbers_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("path");
        QTest::newRow("Stock View") << 0 << u"Tavinel/Settings/Refresh Interval/Stock View"_s;
        QTest::newRow("Stock Watch") << 1 << u"Tavinel/Settings/Refresh Interval/Stock Watch"_s;
        QTest::newRow("Auto Update") << 2 << u"Tavinel/Settings/Refresh Interval/Auto Update"_s;
        QTest::newRow("Save Workspace") << 3 << u"Tavinel/Settings/Refresh Interval/Save Workspace"_s;
        QTest::newRow("Alarm Use Sound") << 4 << u"Tavinel/Settings/Alarm Sound/Alarm Use Sound"_s;
        QTest::newRow("Alarm Notify") << 5 << u"Tavinel/Settings/Alarm Sound/Alarm Notify"_s;
        QTest::newRow("Alarm Low colour") << 6 << u"Tavinel/Settings/Watch Color/Alarm Low"_s;
        QTest::newRow("Alarm Disabled colour") << 7 << u"Tavinel/Settings/Watch Color/Alarm Disabled"_s;
    }
    void numbers() {
        QFETCH(int, which);
        QFETCH(QString, path);
        CAppSettings s;
        // A switch is used because the type behind Value follows the row it is given: a number
        // here, a QString in texts(). The data table can therefore carry just an index.
        switch (which) {
        case 0:
            s.Value(Setting::kStockViewInterval) = 420000;
            break;
        case 1:
            s.Value(Setting::kStockWatchInterval) = 420000;
            break;
        case 2:
            s.Value(Setting::kAutoUpdate) = 0;
            break;
        case 3:
            s.Value(Setting::kSaveWorkspace) = 0;
            break;
        case 4:
            s.Value(Setting::kAlarmUseSound) = 0;
            break;
        case 5:
            s.Value(Setting::kAlarmNotify) = 0;
            break;
        case 6:
            s.Colour(Setting::kAlarmLowColour) = 0x123456;
            break;
        case 7:
            s.Colour(Setting::kAlarmDisabledColour) = 0x123456;
            break;
        }
        QTemporaryDir dir;
        const QString ini = dir.filePath(u"s.ini"_s);
        {
            // The inner block ends the profile's life after Flush, so the check below reads what
            // is in the file and not what the profile still holds in memory.
            CProfile profile(ini);
            s.Write(profile);
            profile.Flush();
        }
        // Rows 0 and 1 expect 420000, rows 6 and 7 expect 0x123456, and the switches in rows 2 to
        // 5 expect 0.
        const int want = which <= 1 ? 420000 : which >= 6 ? 0x123456 : 0;
        QCOMPARE(QSettings(ini, QSettings::IniFormat).value(path).toInt(), want);
    }

    void texts() {
        // Five different texts go in before a single Write, so two rows that were swapped would
        // show each other's text below.
        CAppSettings s;
        s.Value(Setting::kBrokerText) = u"Broker A"_s;
        s.Value(Setting::kBrokerURL) = u"https://broker.example/"_s;
        s.Value(Setting::kToolCommand) = u"kcalc"_s;
        s.Value(Setting::kAlarmHighFile) = u"/tmp/high.wav"_s;
        s.Value(Setting::kQuoteServerURL) = u"http://127.0.0.1:1/"_s;
        QTemporaryDir dir;
        const QString ini = dir.filePath(u"s.ini"_s);
        {
            CProfile profile(ini);
            s.Write(profile);
            profile.Flush();
        }
        QSettings read(ini, QSettings::IniFormat);
        QCOMPARE(read.value(u"Tavinel/Settings/URL/URL Text"_s).toString(), u"Broker A"_s);
        QCOMPARE(read.value(u"Tavinel/Settings/URL/URL"_s).toString(), u"https://broker.example/"_s);
        QCOMPARE(read.value(u"Tavinel/Settings/Other Tool/Command"_s).toString(), u"kcalc"_s);
        QCOMPARE(read.value(u"Tavinel/Settings/Alarm Sound/Alarm High File"_s).toString(),
                 u"/tmp/high.wav"_s);
        QCOMPARE(read.value(u"Tavinel/Settings/Quote Server/URL"_s).toString(), u"http://127.0.0.1:1/"_s);
    }
};

// No widget is used here, so a QCoreApplication is enough and the test runs without a display.
QTEST_GUILESS_MAIN(TestSettingRows)
#include "test_settingrows.moc"
