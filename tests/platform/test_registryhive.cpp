// The class registry hive: keys and values, their names without regard to case, the
// file it lives in, and what a damaged file does.

#include "registryhive.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestRegistryHive : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString Path() const { return m_dir.filePath(u"sub/classes.json"_qs); }

private slots:
    void cleanup() { QFile::remove(Path()); }

    void keysAndValues() {
        CRegistryHive hive(Path());
        QVERIFY(!hive.KeyExists(u"CLSID"_qs));
        hive.SetValue(u"CLSID\\{A}\\InprocServer32"_qs, QString(), u"/lib/a.so"_qs);
        hive.SetValue(u"CLSID\\{A}\\InprocServer32"_qs, u"ThreadingModel"_qs, u"Both"_qs);
        hive.SetValue(u"CLSID\\{A}"_qs, u"Flags"_qs, 7u);
        hive.CreateKey(u"CLSID\\{A}\\Control"_qs);
        QVERIFY(hive.KeyExists(u"CLSID"_qs));
        QVERIFY(hive.KeyExists(u"clsid\\{a}\\inprocserver32"_qs));
        QCOMPARE(hive.StringValue(u"CLSID\\{a}\\INPROCSERVER32"_qs), u"/lib/a.so"_qs);
        QCOMPARE(hive.StringValue(u"CLSID\\{A}\\InprocServer32"_qs, u"threadingmodel"_qs), u"Both"_qs);
        QCOMPARE(hive.Value(u"CLSID\\{A}"_qs, u"Flags"_qs)->toUInt(), 7u);
        QVERIFY(!hive.Value(u"CLSID\\{A}"_qs));
        QCOMPARE(hive.StringValue(u"CLSID\\{A}"_qs, u"Flags"_qs), QString());
        // Names keep the case they were made with.
        QCOMPARE(hive.SubKeys(u"clsid\\{a}"_qs), (QStringList{u"Control"_qs, u"InprocServer32"_qs}));
        QCOMPARE(hive.AllKeys(), (QStringList{u"CLSID"_qs, u"CLSID\\{A}"_qs, u"CLSID\\{A}\\Control"_qs,
                                              u"CLSID\\{A}\\InprocServer32"_qs}));
        QVERIFY(hive.DeleteValue(u"CLSID\\{A}\\InprocServer32"_qs, u"THREADINGMODEL"_qs));
        QVERIFY(!hive.DeleteValue(u"CLSID\\{A}\\InprocServer32"_qs, u"ThreadingModel"_qs));
        QVERIFY(hive.DeleteKey(u"clsid\\{A}"_qs));
        QVERIFY(!hive.DeleteKey(u"CLSID\\{A}"_qs));
        QCOMPARE(hive.AllKeys(), QStringList{u"CLSID"_qs});
        QVERIFY(!hive.DeleteKey(QString()));
    }

    void savedAndReadBack() {
        CRegistryHive hive(Path());
        hive.SetValue(u"Kestrune.QuoteCtl\\CLSID"_qs, QString(),
                      u"{1138B53D-6B1E-11D1-B954-0000F654E814}"_qs);
        hive.SetValue(u"Odd \"name\"'s key\\x"_qs, u"n"_qs, 4294967295u);
        hive.SetValue(u"Unicode\\\u00C9t\u00E9"_qs, QString(), u"\u20AC"_qs);
        QString error;
        QVERIFY2(hive.Save(&error), qPrintable(error));
        CRegistryHive again(Path());
        QVERIFY(again.Load(&error));
        QCOMPARE(again.AllKeys(), hive.AllKeys());
        QCOMPARE(again.StringValue(u"kestrune.quotectl\\clsid"_qs),
                 u"{1138B53D-6B1E-11D1-B954-0000F654E814}"_qs);
        QCOMPARE(again.Value(u"Odd \"name\"'s key\\x"_qs, u"N"_qs)->toUInt(), 4294967295u);
        QCOMPARE(again.StringValue(u"Unicode\\\u00C9t\u00E9"_qs), u"\u20AC"_qs);
    }

    void missingFileIsEmpty() {
        CRegistryHive hive(Path());
        QVERIFY(hive.Load());
        QVERIFY(hive.AllKeys().isEmpty());
    }

    void damagedFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("not JSON") << QByteArray("HKCR {");
        QTest::newRow("cut short") << QByteArray(
            "{\"format\": \"Kestrune class registry\", \"version\": 1, \"root\": {");
        QTest::newRow("another file")
            << QByteArray("{\"format\": \"something else\", \"version\": 1, \"root\": {}}");
        QTest::newRow("unknown version")
            << QByteArray("{\"format\": \"Kestrune class registry\", \"version\": 9}");
        QTest::newRow("bad value") << QByteArray("{\"format\": \"Kestrune class registry\", \"version\": 1, "
                                                 "\"root\": {\"keys\": {\"A\": {\"values\": {\"\": [1]}}}}}");
        QTest::newRow("negative number")
            << QByteArray("{\"format\": \"Kestrune class registry\", \"version\": 1, "
                          "\"root\": {\"keys\": {\"A\": {\"values\": {\"\": -1}}}}}");
        QTest::newRow("backslash in a key")
            << QByteArray("{\"format\": \"Kestrune class registry\", \"version\": 1, "
                          "\"root\": {\"keys\": {\"A\\\\B\": {}}}}");
    }
    void damagedFiles() {
        QFETCH(QByteArray, bytes);
        QVERIFY(QDir().mkpath(m_dir.filePath(u"sub"_qs)));
        QFile file(Path());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        CRegistryHive hive(Path());
        QString error;
        QVERIFY(!hive.Load(&error));
        QVERIFY2(error.contains(Path()), qPrintable(error));
        QVERIFY(hive.AllKeys().isEmpty());
        // An update of a damaged hive writes nothing.
        bool edited = false;
        QVERIFY(!hive.Update(
            [&](CRegistryHive& h) {
                edited = true;
                h.CreateKey(u"X"_qs);
                return true;
            },
            &error));
        QVERIFY(!edited);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    void updateUnderTheLock() {
        CRegistryHive hive(Path());
        QVERIFY(hive.Update([](CRegistryHive& h) {
            h.SetValue(u"A"_qs, QString(), u"1"_qs);
            return true;
        }));
        // An edit that declines writes nothing.
        QVERIFY(!hive.Update([](CRegistryHive& h) {
            h.SetValue(u"B"_qs, QString(), u"2"_qs);
            return false;
        }));
        CRegistryHive read(Path());
        QVERIFY(read.Load());
        QCOMPARE(read.AllKeys(), QStringList{u"A"_qs});
        QVERIFY(!QFile::exists(Path() + u".lock"_qs));
    }

    void defaultPathFollowsTheEnvironment() {
        const QByteArray old = qgetenv("TAVINEL_CLASSES_HIVE");
        qputenv("TAVINEL_CLASSES_HIVE", "/tmp/elsewhere/classes.json");
        QCOMPARE(CRegistryHive::DefaultPath(), u"/tmp/elsewhere/classes.json"_qs);
        qunsetenv("TAVINEL_CLASSES_HIVE");
        QVERIFY(CRegistryHive::DefaultPath().endsWith(u"/Kestrune Development/classes.json"_qs));
        if (!old.isEmpty())
            qputenv("TAVINEL_CLASSES_HIVE", old);
    }
};

QTEST_GUILESS_MAIN(TestRegistryHive)
#include "test_registryhive.moc"
