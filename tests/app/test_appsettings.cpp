// The application's settings: defaults from a missing store, values read
// back, written in the table's order; the windows that read them on their own
// find them at the same places with the same defaults.

#include "alarmsettings.h"
#include "appsettings.h"
#include "profile.h"
#include "quoteserverurl.h"
#include "viewsettings.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestAppSettings : public QObject {
    Q_OBJECT
private slots:
    void missingStoreGivesEveryDefault() {
        QTemporaryDir dir;
        CProfile profile(dir.filePath(QStringLiteral("none.ini")));
        CAppSettings s;
        s.m_nStockViewInterval = 1;
        s.m_strBrokerText = QStringLiteral("x");
        s.m_crAlarmLow = 0;
        s.Read(profile);
        QCOMPARE(s.m_nStockViewInterval, 900000);
        QCOMPARE(s.m_nStockWatchInterval, 900000);
        QCOMPARE(s.m_bAutoUpdate, 1);
        QCOMPARE(s.m_bSaveWorkspace, 1);
        QCOMPARE(s.m_bSaveWindowPosition, 1);
        QCOMPARE(s.m_strBrokerURL, QStringLiteral("https://www.schwab.com/"));
        QCOMPARE(s.m_strBrokerText, QStringLiteral("Datek"));
        QCOMPARE(s.m_strToolCommand, QStringLiteral("Calc.exe"));
        QCOMPARE(s.m_strToolDescription, QStringLiteral("Calc&ulator"));
        QCOMPARE(s.m_bAlarmLowDefault, 1);
        QCOMPARE(s.m_bAlarmHighDefault, 1);
        QCOMPARE(s.m_bAlarmUseSound, 1);
        QCOMPARE(s.m_strAlarmLowFile, QString());
        QCOMPARE(s.m_strAlarmHighFile, QString());
        QCOMPARE(s.m_crAlarmLow, COLORREF(0x8080FF));
        QCOMPARE(s.m_crAlarmHigh, COLORREF(0x80FF80));
        QCOMPARE(s.m_crAlarmDisabled, COLORREF(0xF0F0F0));
        QCOMPARE(s.m_strQuoteServerURL, QStringLiteral("http://127.0.0.1:8701"));
        QCOMPARE(s.m_strClassName, QStringLiteral("TavinelClass"));
        QCOMPARE(s.m_dFileVersion, 1.0);
        QCOMPARE(ToQColor(s.m_crAlarmLow), QColor(255, 128, 128));  // light red
        QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty()); // reading writes nothing
    }

    void storedValuesAreRead() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.ini"));
        {
            QSettings raw(file, QSettings::IniFormat);
            raw.setValue(QStringLiteral("Tavinel/Settings/Refresh Interval/Stock View"), 60000);
            raw.setValue(QStringLiteral("Tavinel/Settings/Refresh Interval/Auto Update"), 0);
            raw.setValue(QStringLiteral("Tavinel/Settings/URL/URL Text"), QStringLiteral("Quickway Net"));
            raw.setValue(QStringLiteral("Tavinel/Settings/Watch Color/Alarm High"), 0x00FF00);
            raw.setValue(QStringLiteral("Tavinel/Settings/Quote Server/URL"),
                         QStringLiteral("http://127.0.0.1:9000"));
            raw.setValue(QStringLiteral("Tavinel/Settings/Refresh Interval/Stock Watch"),
                         QStringLiteral("soon"));
        }
        CProfile profile(file);
        CAppSettings s;
        s.Read(profile);
        QCOMPARE(s.m_nStockViewInterval, 60000);
        QCOMPARE(s.m_nStockWatchInterval, 900000); // damaged: the default
        QCOMPARE(s.m_bAutoUpdate, 0);
        QCOMPARE(s.m_strBrokerText, QStringLiteral("Quickway Net"));
        QCOMPARE(s.m_crAlarmHigh, COLORREF(0x00FF00));
        QCOMPARE(s.m_strQuoteServerURL, QStringLiteral("http://127.0.0.1:9000"));
    }

    // Values edited by hand are held to the settings sheet's ranges.
    void storedValuesAreHeldToTheSheetsRanges_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("read");
        const QString view = QStringLiteral("Refresh Interval/Stock View");
        QTest::newRow("negative interval") << view << -5 << 60000;
        QTest::newRow("no interval") << view << 0 << 60000;
        QTest::newRow("under a minute") << view << 59999 << 60000;
        QTest::newRow("a minute") << view << 60000 << 60000;
        QTest::newRow("over 240 minutes")
            << QStringLiteral("Refresh Interval/Stock Watch") << 20000000 << 14400000;
        QTest::newRow("flag beyond on") << QStringLiteral("Refresh Interval/Auto Update") << 7 << 1;
        QTest::newRow("flag below off") << QStringLiteral("Alarm Sound/Alarm Use Sound") << -1 << 0;
        QTest::newRow("colour beyond white")
            << QStringLiteral("Watch Color/Alarm Low") << 0x1FFFFFF << 0xFFFFFF;
        QTest::newRow("negative colour") << QStringLiteral("Watch Color/Alarm Disabled") << -1 << 0;
    }
    void storedValuesAreHeldToTheSheetsRanges() {
        QFETCH(QString, key);
        QFETCH(int, stored);
        QFETCH(int, read);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.ini"));
        {
            QSettings raw(file, QSettings::IniFormat);
            raw.setValue(QStringLiteral("Tavinel/Settings/") + key, stored);
        }
        CProfile profile(file);
        CAppSettings s;
        s.Read(profile);
        const QHash<QString, int> values{
            {QStringLiteral("Refresh Interval/Stock View"), s.m_nStockViewInterval},
            {QStringLiteral("Refresh Interval/Stock Watch"), s.m_nStockWatchInterval},
            {QStringLiteral("Refresh Interval/Auto Update"), s.m_bAutoUpdate},
            {QStringLiteral("Alarm Sound/Alarm Use Sound"), s.m_bAlarmUseSound},
            {QStringLiteral("Watch Color/Alarm Low"), int(s.m_crAlarmLow)},
            {QStringLiteral("Watch Color/Alarm Disabled"), int(s.m_crAlarmDisabled)},
        };
        QCOMPARE(values.value(key, -12345), read);
    }

    void writtenValuesReadBack() {
        QTemporaryDir dir;
        CProfile profile(dir.filePath(QStringLiteral("s.ini")));
        CAppSettings s;
        s.m_nStockWatchInterval = 120000;
        s.m_strToolCommand = QStringLiteral("/usr/bin/gnome-calculator");
        s.m_bAlarmUseSound = 0;
        s.m_crAlarmDisabled = RGB(1, 2, 3);
        s.Write(profile);
        CAppSettings back;
        back.Read(profile);
        QCOMPARE(back.m_nStockWatchInterval, 120000);
        QCOMPARE(back.m_strToolCommand, QStringLiteral("/usr/bin/gnome-calculator"));
        QCOMPARE(back.m_bAlarmUseSound, 0);
        QCOMPARE(back.m_crAlarmDisabled, RGB(1, 2, 3));
        QCOMPARE(profile.GetProfileInt(QStringLiteral("Settings\\Watch Color"),
                                       QStringLiteral("Alarm Disabled"), 0),
                 0x030201);
    }

    // The portfolio, stock watch and history windows read at each use what the sheet wrote.
    void windowsReadTheSameSettings() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.ini"));
        {
            CProfile empty(file);
            const CViewSettings view(empty);
            QCOMPARE(view.AutoUpdate(), true);
            QCOMPARE(view.StockViewInterval(), 900000);
            QCOMPARE(view.StockWatchInterval(), 900000);
            QCOMPARE(view.BrokerText(), QStringLiteral("Datek"));
            QCOMPARE(view.Commission(), QString());
            const CAlarmColours colours = ReadAlarmColours(empty);
            QCOMPARE(colours.m_crAlarmLow, 0x8080FFu);
            QCOMPARE(colours.m_crAlarmHigh, 0x80FF80u);
            QCOMPARE(colours.m_crAlarmDisabled, 0xF0F0F0u);
            const CAlarmSoundChoice sounds = ReadAlarmSounds(empty);
            QCOMPARE(sounds.m_bAlarmUseSound, 1);
            QCOMPARE(sounds.m_bAlarmLowDefault, 1);
            QCOMPARE(sounds.m_bAlarmHighDefault, 1);
            QCOMPARE(sounds.m_strAlarmLowFile, QString());
            QCOMPARE(ReadAlarmNotify(empty), true);
            QCOMPARE(SettingsQuoteServer(empty), QUrl(QStringLiteral("http://127.0.0.1:8701")));
        }
        {
            QSettings raw(file, QSettings::IniFormat);
            const QString at = QStringLiteral("Tavinel/Settings/");
            raw.setValue(at + QStringLiteral("Refresh Interval/Auto Update"), 0);
            raw.setValue(at + QStringLiteral("Refresh Interval/Stock View"), 120000);
            raw.setValue(at + QStringLiteral("Refresh Interval/Stock Watch"), 180000);
            raw.setValue(at + QStringLiteral("URL/URL Text"), QStringLiteral("Ameritrade"));
            raw.setValue(at + QStringLiteral("Stock/Commission"), QStringLiteral("9.95"));
            raw.setValue(at + QStringLiteral("Watch Color/Alarm Low"), 0x010203);
            raw.setValue(at + QStringLiteral("Watch Color/Alarm High"), 0x040506);
            raw.setValue(at + QStringLiteral("Watch Color/Alarm Disabled"), 0x070809);
            raw.setValue(at + QStringLiteral("Alarm Sound/Alarm Use Sound"), 0);
            raw.setValue(at + QStringLiteral("Alarm Sound/Alarm Low"), 0);
            raw.setValue(at + QStringLiteral("Alarm Sound/Alarm High"), 0);
            raw.setValue(at + QStringLiteral("Alarm Sound/Alarm Low File"), QStringLiteral("/l.wav"));
            raw.setValue(at + QStringLiteral("Alarm Sound/Alarm High File"), QStringLiteral("/h.wav"));
            raw.setValue(at + QStringLiteral("Alarm Sound/Alarm Notify"), 0);
            raw.setValue(at + QStringLiteral("Quote Server/URL"), QStringLiteral(" http://127.0.0.1:9000 "));
        }
        CProfile profile(file);
        const CViewSettings view(profile);
        QCOMPARE(view.AutoUpdate(), false);
        QCOMPARE(view.StockViewInterval(), 120000);
        QCOMPARE(view.StockWatchInterval(), 180000);
        QCOMPARE(view.BrokerText(), QStringLiteral("Ameritrade"));
        QCOMPARE(view.Commission(), QStringLiteral("9.95"));
        const CAlarmColours colours = ReadAlarmColours(profile);
        QCOMPARE(colours.m_crAlarmLow, 0x010203u);
        QCOMPARE(colours.m_crAlarmHigh, 0x040506u);
        QCOMPARE(colours.m_crAlarmDisabled, 0x070809u);
        const CAlarmSoundChoice sounds = ReadAlarmSounds(profile);
        QCOMPARE(sounds.m_bAlarmUseSound, 0);
        QCOMPARE(sounds.m_bAlarmLowDefault, 0);
        QCOMPARE(sounds.m_bAlarmHighDefault, 0);
        QCOMPARE(sounds.m_strAlarmLowFile, QStringLiteral("/l.wav"));
        QCOMPARE(sounds.m_strAlarmHighFile, QStringLiteral("/h.wav"));
        QCOMPARE(ReadAlarmNotify(profile), false);
        QCOMPARE(SettingsQuoteServer(profile), QUrl(QStringLiteral("http://127.0.0.1:9000")));
    }

    void tableNamesEverySettingOnce() {
        QSet<QString> names;
        for (const CSettingKey& key : kSettingKeys)
            names.insert(QString::fromUtf16(key.section) + u'|' + QString::fromUtf16(key.name));
        QCOMPARE(names.size(), int(kSettingKeys.size()));
        QCOMPARE(QString::fromUtf16(kSettingKeys.front().name), QStringLiteral("Stock View"));
        QCOMPARE(QString::fromUtf16(kSettingKeys[16].name), QStringLiteral("Alarm Disabled"));
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "test_appsettings.moc"
