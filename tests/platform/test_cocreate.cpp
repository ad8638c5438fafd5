// Creation by class identifier through the class registry.

#include "cocreate.h"
#include "guid.h"
#include "persist.h"
#include "registryhive.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr CLSID kClass = ParseGuid("A0A0A0A0-1111-2222-3333-444444444444");
const QString kKey = u"CLSID\\{A0A0A0A0-1111-2222-3333-444444444444}\\InprocServer32"_qs;
} // namespace

class TestCoCreate : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    void Register(const QString& path) {
        CRegistryHive hive;
        QVERIFY(hive.Load());
        if (path.isNull())
            hive.DeleteKey(kKey);
        else
            hive.SetValue(kKey, QString(), path);
        hive.SetValue(u"Fake.Thing.1\\CLSID"_qs, QString(), GuidToString(kClass));
        hive.SetValue(u"Fake.Thing\\CurVer"_qs, QString(), u"Fake.Thing.1"_qs);
        QVERIFY(hive.Save());
    }
    HRESULT Create(CComPtr<IPersist>& out, DWORD context = CLSCTX_INPROC_SERVER) {
        return CoCreateInstance(kClass, nullptr, context, IID_IPersist, reinterpret_cast<void**>(&out));
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("TAVINEL_CLASSES_HIVE", QFile::encodeName(m_dir.filePath(u"classes.json"_qs)));
    }

    void created() {
        Register(QStringLiteral(FAKE_SERVER));
        CComPtr<IPersist> thing;
        QCOMPARE(Create(thing), S_OK);
        CLSID clsid{};
        QCOMPARE(thing->GetClassID(&clsid), S_OK);
        QVERIFY(clsid == kClass);
        CComPtr<IPersist> again;
        QCOMPARE(Create(again), S_OK);
        QVERIFY(again.Get() != thing.Get());
        CComPtr<IStream> wrong;
        QCOMPARE(CoCreateInstance(kClass, nullptr, CLSCTX_INPROC_SERVER, IID_IStream,
                                  reinterpret_cast<void**>(&wrong)),
                 E_NOINTERFACE);
        QCOMPARE(Create(thing, 0x4), REGDB_E_CLASSNOTREG);
        QCOMPARE(InprocServerPath(kClass), QStringLiteral(FAKE_SERVER));
    }

    void byProgId() {
        CLSID clsid{};
        QCOMPARE(CLSIDFromProgID(u"Fake.Thing"_qs, &clsid), S_OK);
        QVERIFY(clsid == kClass);
        QCOMPARE(CLSIDFromProgID(u"fake.thing.1"_qs, &clsid), S_OK);
        QCOMPARE(CLSIDFromProgID(u"No.Such.Thing"_qs, &clsid), CO_E_CLASSSTRING);
    }

    void failures_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<HRESULT>("hr");
        QTest::newRow("not registered") << QString() << REGDB_E_CLASSNOTREG;
        QTest::newRow("relative path: never the current folder")
            << u"libfake_server.so"_qs << REGDB_E_CLASSNOTREG;
        QTest::newRow("missing file") << m_dir.filePath(u"gone/libfake.so"_qs) << CO_E_DLLNOTFOUND;
        QTest::newRow("not a library") << m_dir.filePath(u"classes.json"_qs) << CO_E_DLLNOTFOUND;
        QTest::newRow("a folder") << m_dir.path() << CO_E_DLLNOTFOUND;
        QTest::newRow("no entry point") << QStringLiteral(FAKE_SERVER_NO_ENTRY) << CO_E_ERRORINDLL;
    }
    void failures() {
        QFETCH(QString, path);
        QFETCH(HRESULT, hr);
        Register(path);
        CComPtr<IPersist> thing;
        QCOMPARE(Create(thing), hr);
        QVERIFY(!thing);
    }

    void damagedRegistry() {
        QFile file(m_dir.filePath(u"classes.json"_qs));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("garbage");
        file.close();
        CComPtr<IPersist> thing;
        QCOMPARE(Create(thing), REGDB_E_READREGDB);
        CLSID clsid{};
        QCOMPARE(CLSIDFromProgID(u"Fake.Thing"_qs, &clsid), REGDB_E_READREGDB);
        QFile::remove(file.fileName());
    }
};

QTEST_GUILESS_MAIN(TestCoCreate)
#include "test_cocreate.moc"
