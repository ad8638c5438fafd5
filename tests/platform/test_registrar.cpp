// Registration scripts: how they are read, what registering and unregistering do,
// and the replacements with their quotes.

#include "registrar.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

const QString kScript = uR"(HKCR
{
    Kestrune.Thing.1 = s 'A thing'
    {
        CLSID = s '{11111111-2222-3333-4444-555555555555}'
        'Insertable'
    }
    NoRemove CLSID
    {
        ForceRemove {11111111-2222-3333-4444-555555555555} = s 'A thing'
        {
            InprocServer32 = s '%MODULE%'
            {
                val ThreadingModel = s 'Both'
                val Count = d '42'
            }
            'MiscStatus' = s '0'
            {
                '1' = s '131473'
            }
        }
    }
})"_qs;

const QString kClass = u"CLSID\\{11111111-2222-3333-4444-555555555555}"_qs;

} // namespace

class TestRegistrar : public QObject {
    Q_OBJECT

private slots:
    void registerAndUnregister() {
        CRegistrar registrar;
        registrar.AddReplacement(u"MODULE"_qs, u"/opt/it's/libthing.so"_qs);
        CRegistryHive hive(QString{});
        QString error;
        QVERIFY2(registrar.Register(kScript, hive, &error), qPrintable(error));
        QCOMPARE(hive.StringValue(u"Kestrune.Thing.1"_qs), u"A thing"_qs);
        QVERIFY(hive.KeyExists(u"Kestrune.Thing.1\\Insertable"_qs));
        QCOMPARE(hive.StringValue(kClass + u"\\InprocServer32"_qs), u"/opt/it's/libthing.so"_qs);
        QCOMPARE(hive.StringValue(kClass + u"\\InprocServer32"_qs, u"ThreadingModel"_qs), u"Both"_qs);
        QCOMPARE(hive.Value(kClass + u"\\InprocServer32"_qs, u"Count"_qs)->toUInt(), 42u);
        QCOMPARE(hive.StringValue(kClass + u"\\MiscStatus\\1"_qs), u"131473"_qs);

        // What is not the script's survives, except below a ForceRemove key.
        hive.SetValue(kClass + u"\\Leftover"_qs, QString(), u"x"_qs);
        hive.SetValue(u"Kestrune.Thing.1"_qs, u"Other"_qs, u"y"_qs);
        hive.SetValue(u"CLSID\\{Other}"_qs, QString(), u"z"_qs);
        QVERIFY(registrar.Unregister(kScript, hive, &error));
        QVERIFY(!hive.KeyExists(kClass));
        QVERIFY(hive.KeyExists(u"CLSID\\{Other}"_qs));
        QVERIFY(hive.KeyExists(u"Kestrune.Thing.1"_qs));
        QVERIFY(!hive.Value(u"Kestrune.Thing.1"_qs));
        QCOMPARE(hive.StringValue(u"Kestrune.Thing.1"_qs, u"Other"_qs), u"y"_qs);
        QVERIFY(!hive.KeyExists(u"Kestrune.Thing.1\\CLSID"_qs));
        QVERIFY(!hive.KeyExists(u"Kestrune.Thing.1\\Insertable"_qs));

        // NoRemove keeps its key even when empty.
        hive.DeleteKey(u"CLSID\\{Other}"_qs);
        QVERIFY(registrar.Unregister(kScript, hive, &error));
        QVERIFY(hive.KeyExists(u"CLSID"_qs));
    }

    void forceRemoveReplacesWhole() {
        CRegistrar registrar;
        registrar.AddReplacement(u"module"_qs, u"/a.so"_qs);
        CRegistryHive hive(QString{});
        hive.SetValue(kClass + u"\\Stale\\Deep"_qs, QString(), u"old"_qs);
        QVERIFY(registrar.Register(kScript, hive));
        QVERIFY(!hive.KeyExists(kClass + u"\\Stale"_qs));
        QCOMPARE(hive.StringValue(kClass + u"\\InprocServer32"_qs), u"/a.so"_qs);
    }

    void replacements_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored");
        QTest::newRow("plain") << u"/usr/lib/x.so"_qs << u"/usr/lib/x.so"_qs;
        QTest::newRow("one quote") << u"/home/o'neil/x.so"_qs << u"/home/o'neil/x.so"_qs;
        QTest::newRow("quotes and braces") << u"/a '{b}' ''c/x.so"_qs << u"/a '{b}' ''c/x.so"_qs;
        QTest::newRow("percent") << u"/100%/x.so"_qs << u"/100%/x.so"_qs;
    }
    void replacements() {
        QFETCH(QString, value);
        QFETCH(QString, stored);
        CRegistrar registrar;
        registrar.AddReplacement(u"MODULE"_qs, value);
        CRegistryHive hive(QString{});
        QString error;
        QVERIFY2(registrar.Register(u"HKCR { K = s '%MODULE%, 1 and 100%%' }"_qs, hive, &error),
                 qPrintable(error));
        QCOMPARE(hive.StringValue(u"K"_qs), stored + u", 1 and 100%"_qs);
    }

    void badScripts_data() {
        QTest::addColumn<QString>("script");
        QTest::newRow("unclosed quote") << u"HKCR { K = s 'text }"_qs;
        QTest::newRow("unclosed block") << u"HKCR { K { A = s 'a' }"_qs;
        QTest::newRow("other root") << u"HKLM { K = s 'a' }"_qs;
        QTest::newRow("unknown type") << u"HKCR { K = x 'a' }"_qs;
        QTest::newRow("text not quoted") << u"HKCR { K = s a }"_qs;
        QTest::newRow("number not a number") << u"HKCR { K { val N = d 'lots' } }"_qs;
        QTest::newRow("value without key") << u"HKCR { val N = s 'a' }"_qs;
        QTest::newRow("replacement not given") << u"HKCR { K = s '%NOPE%' }"_qs;
        QTest::newRow("lone percent") << u"HKCR { K = s '50%' }"_qs;
        QTest::newRow("backslash in a key") << u"HKCR { 'A\\B' = s 'a' }"_qs;
        QTest::newRow("brace for a name") << u"HKCR { { } }"_qs;
        QTest::newRow("ends early") << u"HKCR { K ="_qs;
    }
    void badScripts() {
        QFETCH(QString, script);
        CRegistrar registrar;
        QTemporaryDir dir;
        const QString path = dir.filePath(u"classes.json"_qs);
        CRegistryHive hive(path);
        hive.SetValue(u"Existing"_qs, QString(), u"kept"_qs);
        QVERIFY(hive.Save());
        QString error;
        QVERIFY(!registrar.Register(script, hive, &error));
        QVERIFY(!error.isEmpty());
        QVERIFY(!registrar.UpdateFile(script, true, path, &error));
        CRegistryHive read(path);
        QVERIFY(read.Load());
        QCOMPARE(read.AllKeys(), QStringList{u"Existing"_qs});
    }

    void updateFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"classes.json"_qs);
        CRegistrar registrar;
        registrar.AddReplacement(u"MODULE"_qs, u"/x.so"_qs);
        QString error;
        QVERIFY2(registrar.UpdateFile(kScript, true, path, &error), qPrintable(error));
        CRegistryHive hive(path);
        QVERIFY(hive.Load());
        QCOMPARE(hive.StringValue(kClass + u"\\InprocServer32"_qs), u"/x.so"_qs);
        QVERIFY(registrar.UpdateFile(kScript, false, path, &error));
        QVERIFY(hive.Load());
        QCOMPARE(hive.AllKeys(), QStringList{u"CLSID"_qs});
    }
};

QTEST_APPLESS_MAIN(TestRegistrar)
#include "test_registrar.moc"
