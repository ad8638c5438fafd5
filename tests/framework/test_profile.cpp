// The settings store and the file dialog filters.

#include "profile.h"
#include "qtprompt.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

class TestProfile : public QObject {
    Q_OBJECT
private slots:
    void sectionsNestUnderTheApplicationGroup() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("s.ini"));
        {
            CProfile profile(file);
            profile.WriteProfileInt(QStringLiteral("Settings\\Refresh Interval"),
                                    QStringLiteral("Stock View"), 60000);
            profile.WriteProfileString(QStringLiteral("Settings"),
                                       QStringLiteral("/home/u/Retire.tvp Position"),
                                       QStringLiteral("0 1 2"));
            profile.WriteProfileInt(QStringLiteral("Settings\\Watch Color"), QStringLiteral("Alarm Low"),
                                    0x8080FF);
        }
        QSettings raw(file, QSettings::IniFormat);
        QCOMPARE(raw.value(QStringLiteral("Tavinel/Settings/Refresh Interval/Stock View")).toInt(), 60000);
        QCOMPARE(raw.value(QStringLiteral("Tavinel/Settings/%2Fhome%2Fu%2FRetire.tvp Position")).toString(),
                 QStringLiteral("0 1 2"));
        CProfile profile(file);
        QCOMPARE(profile.GetProfileString(QStringLiteral("Settings"),
                                          QStringLiteral("/home/u/Retire.tvp Position")),
                 QStringLiteral("0 1 2"));
        QCOMPARE(
            profile.GetProfileInt(QStringLiteral("Settings\\Watch Color"), QStringLiteral("Alarm Low"), 0),
            0x8080FF);
    }

    void missingOrDamagedValuesGiveTheDefault() {
        QTemporaryDir dir;
        CProfile profile(dir.filePath(QStringLiteral("s.ini")));
        QCOMPARE(profile.GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Nothing"), 7), 7);
        QCOMPARE(profile.GetProfileString(QStringLiteral("Settings"), QStringLiteral("Nothing"),
                                          QStringLiteral("*")),
                 QStringLiteral("*"));
        profile.WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Text"), QStringLiteral("abc"));
        QCOMPARE(profile.GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Text"), 3), 3);
        profile.WriteProfileString(QStringLiteral("Settings"), QStringLiteral("Big"),
                                   QStringLiteral("4294967292"));
        QCOMPARE(profile.GetProfileInt(QStringLiteral("Settings"), QStringLiteral("Big"), 0), -4);
        profile.RemoveEntry(QStringLiteral("Settings"), QStringLiteral("Big"));
        QVERIFY(!profile.HasEntry(QStringLiteral("Settings"), QStringLiteral("Big")));
        profile.RemoveSection(QStringLiteral("Settings"));
        QVERIFY(!profile.HasEntry(QStringLiteral("Settings"), QStringLiteral("Text")));
    }

    void fileFilters_data() {
        QTest::addColumn<QString>("pipes");
        QTest::addColumn<QString>("qt");
        QTest::newRow("alarm sounds") << QStringLiteral("WAV Files (*.wav)|*.wav|All Files (*.*)|*.*||")
                                      << QStringLiteral("WAV Files (*.wav);;All Files (*)");
        QTest::newRow("web files")
            << QStringLiteral("HTML Files|*.htm;*.html|Text Files|*.txt|All Files|*.*||")
            << QStringLiteral("HTML Files (*.htm *.html);;Text Files (*.txt);;All Files (*)");
        QTest::newRow("no end marks")
            << QStringLiteral("Portfolio Files (*.tvp)|*.tvp") << QStringLiteral("Portfolio Files (*.tvp)");
    }
    void fileFilters() {
        QFETCH(QString, pipes);
        QFETCH(QString, qt);
        QCOMPARE(ConvertFileFilter(pipes), qt);
    }
};

QTEST_GUILESS_MAIN(TestProfile)
#include "test_profile.moc"
