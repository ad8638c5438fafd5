// The library's entry points: registration and unregistration as the table says, the
// class factory, DllCanUnloadNow, and that nothing else of the library is visible.
// The library is a copy stored under a path with a single quote.

#include "ticora_i.h"
#include "ticorafixture.h"

#include <QDir>
#include <QProcess>
#include <QSet>
#include <QTest>

#include <atomic>

namespace {

const QString kClass = u"CLSID\\{1138B53D-6B1E-11D1-B954-0000F654E814}"_qs;

struct Entry {
    QString key;
    QString name;
    QString value; // null for a key without a value of its own
};

QList<Entry> Table(const QString& module) {
    return {
        {u"Kestrune.QuoteCtl.1"_qs, QString(), u"Kestrune Quote Control"_qs},
        {u"Kestrune.QuoteCtl.1\\CLSID"_qs, QString(), u"{1138B53D-6B1E-11D1-B954-0000F654E814}"_qs},
        {u"Kestrune.QuoteCtl.1\\Insertable"_qs, QString(), QString()},
        {u"Kestrune.QuoteCtl"_qs, QString(), u"Kestrune Quote Control"_qs},
        {u"Kestrune.QuoteCtl\\CurVer"_qs, QString(), u"Kestrune.QuoteCtl.1"_qs},
        {kClass, QString(), u"Kestrune Quote Control"_qs},
        {kClass + u"\\ProgID"_qs, QString(), u"Kestrune.QuoteCtl.1"_qs},
        {kClass + u"\\VersionIndependentProgID"_qs, QString(), u"Kestrune.QuoteCtl"_qs},
        {kClass + u"\\Programmable"_qs, QString(), QString()},
        {kClass + u"\\InprocServer32"_qs, QString(), module},
        {kClass + u"\\InprocServer32"_qs, u"ThreadingModel"_qs, u"Both"_qs},
        {kClass + u"\\Control"_qs, QString(), QString()},
        {kClass + u"\\Insertable"_qs, QString(), QString()},
        {kClass + u"\\ToolboxBitmap32"_qs, QString(), module + u", 1"_qs},
        {kClass + u"\\MiscStatus"_qs, QString(), u"0"_qs},
        {kClass + u"\\MiscStatus\\1"_qs, QString(), u"131473"_qs},
        {kClass + u"\\TypeLib"_qs, QString(), u"{1138B52D-6B1E-11D1-B954-0000F654E814}"_qs},
        {kClass + u"\\Version"_qs, QString(), u"1.0"_qs},
    };
}

// The type library's registration, the second step of DllRegisterServer.
QList<Entry> TypeLibTable(const QString& module) {
    const QString lib = u"TypeLib\\{1138B52D-6B1E-11D1-B954-0000F654E814}"_qs;
    const QString ctl = u"Interface\\{1138B53C-6B1E-11D1-B954-0000F654E814}"_qs;
    const QString events = u"Interface\\{D9F1BBCD-6B63-11D1-B954-0000F654E814}"_qs;
    return {
        {u"TypeLib"_qs, QString(), QString()},
        {lib, QString(), QString()},
        {lib + u"\\1.0"_qs, QString(), u"Kestrune Quote Control"_qs},
        {lib + u"\\1.0\\0"_qs, QString(), QString()},
        {lib + u"\\1.0\\0\\linux"_qs, QString(), module},
        {lib + u"\\1.0\\FLAGS"_qs, QString(), u"0"_qs},
        {lib + u"\\1.0\\HELPDIR"_qs, QString(), QFileInfo(module).absolutePath()},
        {u"Interface"_qs, QString(), QString()},
        {ctl, QString(), u"IQuoteCtl"_qs},
        {ctl + u"\\TypeLib"_qs, QString(), u"{1138B52D-6B1E-11D1-B954-0000F654E814}"_qs},
        {ctl + u"\\TypeLib"_qs, u"Version"_qs, u"1.0"_qs},
        {events, QString(), u"_QuoteEvents"_qs},
        {events + u"\\TypeLib"_qs, QString(), u"{1138B52D-6B1E-11D1-B954-0000F654E814}"_qs},
        {events + u"\\TypeLib"_qs, u"Version"_qs, u"1.0"_qs},
    };
}

// An outer object that counts what reaches it.
class COuter : public IUnknown {
public:
    HRESULT QueryInterface(REFIID, void** ppv) override {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override { return --m_cRef; }
    std::atomic<ULONG> m_cRef{1};
};

} // namespace

class TestTicoraRegistration : public QObject {
    Q_OBJECT

    CTicoraFixture m_fx;
    QString m_strModule;

private slots:
    void initTestCase() {
        QTemporaryDir* dir = &m_fx.m_dir;
        QVERIFY(dir->isValid());
        const QString folder = dir->filePath(u"Kestrune's Quote Control"_qs);
        QVERIFY(QDir().mkpath(folder));
        m_strModule = folder + u"/libticora.so"_qs;
        QVERIFY(QFile::copy(QStringLiteral(TICORA_LIBRARY), m_strModule));
        QVERIFY(m_fx.Init(m_strModule));
    }

    void registrationWritesTheTable() {
        QCOMPARE(m_fx.Register(), S_OK);
        const CRegistryHive hive = m_fx.Hive();
        QSet<QString> expected{u"CLSID"_qs};
        for (const Entry& e : Table(m_strModule) + TypeLibTable(m_strModule)) {
            expected.insert(e.key);
            QVERIFY2(hive.KeyExists(e.key), qPrintable(e.key));
            if (!e.value.isNull())
                QCOMPARE(hive.StringValue(e.key, e.name), e.value);
            else
                QVERIFY2(hive.ValueNames(e.key).isEmpty(), qPrintable(e.key));
        }
        const QStringList keys = hive.AllKeys();
        QCOMPARE(QSet<QString>(keys.begin(), keys.end()), expected);
        // Nothing but the values of the table either.
        QCOMPARE(hive.ValueNames(kClass + u"\\InprocServer32"_qs).size(), 2);
    }

    // The quote in the folder name is doubled inside the script and read back as one.
    void moduleWithASingleQuote() {
        QCOMPARE(m_fx.Register(), S_OK);
        const CRegistryHive hive = m_fx.Hive();
        const QString stored = hive.StringValue(kClass + u"\\InprocServer32"_qs);
        QCOMPARE(stored, m_strModule);
        QVERIFY(stored.contains(u"Kestrune's Quote Control"_qs));
        QCOMPARE(InprocServerPath(CLSID_QuoteCtl), m_strModule);
    }

    void unregistrationLeavesOnlyClsid() {
        QCOMPARE(m_fx.Register(), S_OK);
        QCOMPARE(m_fx.Unregister(), S_OK);
        QCOMPARE(m_fx.Hive().AllKeys(), QStringList{u"CLSID"_qs});
        // Again with nothing registered: still S_OK, still nothing else.
        QCOMPARE(m_fx.Unregister(), S_OK);
        QCOMPARE(m_fx.Hive().AllKeys(), QStringList{u"CLSID"_qs});
    }

    void unregistrationKeepsWhatIsNotOurs() {
        QCOMPARE(m_fx.Register(), S_OK);
        CRegistryHive hive = m_fx.Hive();
        hive.SetValue(u"CLSID\\{00000000-1111-2222-3333-444444444444}"_qs, QString(), u"Other"_qs);
        hive.SetValue(u"Kestrune.QuoteCtl\\Extra"_qs, QString(), u"kept"_qs);
        hive.SetValue(u"Interface\\{00000000-1111-2222-3333-555555555555}"_qs, QString(), u"IOther"_qs);
        QVERIFY(hive.Save());
        QCOMPARE(m_fx.Unregister(), S_OK);
        hive = m_fx.Hive();
        QVERIFY(hive.KeyExists(u"CLSID\\{00000000-1111-2222-3333-444444444444}"_qs));
        QVERIFY(!hive.KeyExists(kClass));
        // A key that still holds something else stays, without our entries.
        QCOMPARE(hive.StringValue(u"Kestrune.QuoteCtl\\Extra"_qs), u"kept"_qs);
        QVERIFY(!hive.KeyExists(u"Kestrune.QuoteCtl\\CurVer"_qs));
        QVERIFY(!hive.Value(u"Kestrune.QuoteCtl"_qs));
        QVERIFY(hive.KeyExists(u"Interface\\{00000000-1111-2222-3333-555555555555}"_qs));
        QVERIFY(!hive.KeyExists(u"TypeLib"_qs));
        QVERIFY(!hive.KeyExists(u"Kestrune.QuoteCtl.1"_qs));
        QFile::remove(m_fx.m_strHive);
    }

    // The class key is replaced whole; registering twice writes the same entries.
    void registrationReplacesTheClassKey() {
        QCOMPARE(m_fx.Register(), S_OK);
        CRegistryHive hive = m_fx.Hive();
        hive.SetValue(kClass + u"\\Stale"_qs, QString(), u"old"_qs);
        hive.SetValue(kClass + u"\\InprocServer32"_qs, QString(), u"/elsewhere/libticora.so"_qs);
        QVERIFY(hive.Save());
        QCOMPARE(m_fx.Register(), S_OK);
        hive = m_fx.Hive();
        QVERIFY(!hive.KeyExists(kClass + u"\\Stale"_qs));
        QCOMPARE(hive.StringValue(kClass + u"\\InprocServer32"_qs), m_strModule);
        QFile file(m_fx.m_strHive);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray once = file.readAll();
        file.close();
        QCOMPARE(m_fx.Register(), S_OK);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), once);
    }

    void damagedHiveIsLeftAlone() {
        const QByteArray damaged =
            "{\"format\": \"Kestrune class registry\", \"version\": 1, \"root\": {\"ke";
        QFile file(m_fx.m_strHive);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(damaged);
        file.close();
        QVERIFY(FAILED(m_fx.Register()));
        QCOMPARE(m_fx.Unregister(), S_OK);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), damaged);
        file.close();
        CComPtr<IUnknown> unk;
        QCOMPARE(CoCreateInstance(CLSID_QuoteCtl, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                  reinterpret_cast<void**>(&unk)),
                 REGDB_E_READREGDB);
        QFile::remove(m_fx.m_strHive);
    }

    void onlyTheFourEntryPointsAreVisible() {
        QProcess nm;
        nm.start(u"nm"_qs, {u"-D"_qs, u"--defined-only"_qs, m_strModule});
        if (!nm.waitForStarted())
            QSKIP("nm is not installed");
        QVERIFY(nm.waitForFinished());
        QStringList functions;
        for (const QByteArray& line : nm.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() == 3 && parts[1] != "A" && !parts[2].startsWith("_edata") &&
                !parts[2].startsWith("_end") && !parts[2].startsWith("__bss_start"))
                functions.append(QString::fromLatin1(parts[2]));
        }
        functions.sort();
        QCOMPARE(functions, (QStringList{u"DllCanUnloadNow"_qs, u"DllGetClassObject"_qs,
                                         u"DllRegisterServer"_qs, u"DllUnregisterServer"_qs}));
    }

    void classObject() {
        CComPtr<IClassFactory> factory;
        QCOMPARE(m_fx.GetClassObject(IID_IQuoteCtl, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                 CLASS_E_CLASSNOTAVAILABLE);
        QVERIFY(!factory);
        QCOMPARE(m_fx.GetClassObject(CLSID_QuoteCtl, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                 S_OK);
        QVERIFY(factory);
        CComPtr<IDispatch> notAFactory;
        QCOMPARE(m_fx.GetClassObject(CLSID_QuoteCtl, IID_IDispatch, reinterpret_cast<void**>(&notAFactory)),
                 E_NOINTERFACE);
        // One object per call.
        CComPtr<IQuoteCtl> a;
        CComPtr<IQuoteCtl> b;
        QCOMPARE(factory->CreateInstance(nullptr, IID_IQuoteCtl, reinterpret_cast<void**>(&a)), S_OK);
        QCOMPARE(factory->CreateInstance(nullptr, IID_IQuoteCtl, reinterpret_cast<void**>(&b)), S_OK);
        QVERIFY(a.Get() != b.Get());
    }

    void aggregation() {
        CComPtr<IClassFactory> factory;
        QCOMPARE(m_fx.GetClassObject(CLSID_QuoteCtl, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                 S_OK);
        COuter outer;
        void* p = reinterpret_cast<void*>(1);
        QCOMPARE(factory->CreateInstance(&outer, IID_IQuoteCtl, &p), CLASS_E_NOAGGREGATION);
        QVERIFY(!p);
        QCOMPARE(factory->CreateInstance(&outer, IID_IDispatch, &p), CLASS_E_NOAGGREGATION);
        QCOMPARE(outer.m_cRef.load(), 1u);

        // Asking for IUnknown gives the inner object; its interfaces count on the outer one.
        IUnknown* inner = nullptr;
        QCOMPARE(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&inner)), S_OK);
        QVERIFY(inner);
        IQuoteCtl* ctl = nullptr;
        QCOMPARE(inner->QueryInterface(IID_IQuoteCtl, reinterpret_cast<void**>(&ctl)), S_OK);
        QCOMPARE(outer.m_cRef.load(), 2u);
        ctl->Release();
        QCOMPARE(outer.m_cRef.load(), 1u);
        QCOMPARE(m_fx.CanUnloadNow(), S_FALSE);
        inner->Release();
        QCOMPARE(m_fx.CanUnloadNow(), S_OK);
    }

    void canUnloadNow() {
        QCOMPARE(m_fx.CanUnloadNow(), S_OK);
        CComPtr<IClassFactory> factory;
        QCOMPARE(m_fx.GetClassObject(CLSID_QuoteCtl, IID_IClassFactory, reinterpret_cast<void**>(&factory)),
                 S_OK);
        // The factory alone does not keep the library.
        QCOMPARE(m_fx.CanUnloadNow(), S_OK);
        CComPtr<IQuoteCtl> ctl;
        QCOMPARE(factory->CreateInstance(nullptr, IID_IQuoteCtl, reinterpret_cast<void**>(&ctl)), S_OK);
        QCOMPARE(m_fx.CanUnloadNow(), S_FALSE);
        ctl.Release();
        QCOMPARE(m_fx.CanUnloadNow(), S_OK);
        QCOMPARE(factory->LockServer(TRUE), S_OK);
        QCOMPARE(m_fx.CanUnloadNow(), S_FALSE);
        QCOMPARE(factory->CreateInstance(nullptr, IID_IQuoteCtl, reinterpret_cast<void**>(&ctl)), S_OK);
        QCOMPARE(factory->LockServer(FALSE), S_OK);
        QCOMPARE(m_fx.CanUnloadNow(), S_FALSE);
        ctl.Release();
        QCOMPARE(m_fx.CanUnloadNow(), S_OK);
    }

    void creationThroughTheRegistry() {
        QCOMPARE(m_fx.Register(), S_OK);
        CComPtr<IQuoteCtl> ctl;
        QCOMPARE(CoCreateInstance(CLSID_QuoteCtl, &ctl), S_OK);
        QVERIFY(ctl);
        CLSID clsid{};
        QCOMPARE(CLSIDFromProgID(u"Kestrune.QuoteCtl"_qs, &clsid), S_OK);
        QVERIFY(clsid == CLSID_QuoteCtl);
        QCOMPARE(CLSIDFromProgID(u"Kestrune.QuoteCtl.1"_qs, &clsid), S_OK);
        QVERIFY(clsid == CLSID_QuoteCtl);
        QCOMPARE(m_fx.Unregister(), S_OK);
        CComPtr<IQuoteCtl> none;
        QCOMPARE(CoCreateInstance(CLSID_QuoteCtl, &none), REGDB_E_CLASSNOTREG);
        QCOMPARE(CLSIDFromProgID(u"Kestrune.QuoteCtl"_qs, &clsid), CO_E_CLASSSTRING);
    }
};

QTEST_GUILESS_MAIN(TestTicoraRegistration)
#include "test_ticora_registration.moc"
