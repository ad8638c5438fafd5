#include "cocreate.h"

#include "guid.h"
#include "registryhive.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QMutex>
#include <QMutexLocker>

#include <map>
#include <memory>

namespace platform {
namespace {

QString ClassKey(REFCLSID clsid) {
    return QStringLiteral("CLSID\\") + GuidToString(clsid);
}

HRESULT RegisteredServer(REFCLSID clsid, QString* path) {
    CRegistryHive hive;
    if (!hive.Load())
        return REGDB_E_READREGDB;
    *path = hive.StringValue(ClassKey(clsid) + QStringLiteral("\\InprocServer32"));
    if (path->isEmpty() || !QDir::isAbsolutePath(*path))
        return REGDB_E_CLASSNOTREG;
    return S_OK;
}

// Libraries stay loaded: objects of theirs may be waiting for deferred deletion.
HRESULT LoadServer(const QString& path, PFN_DllGetClassObject* entry) {
    static QMutex mutex;
    static std::map<QString, std::unique_ptr<QLibrary>> loaded;
    QMutexLocker lock(&mutex);
    const QString key = QFileInfo(path).absoluteFilePath();
    auto& lib = loaded[key];
    if (!lib) {
        auto candidate = std::make_unique<QLibrary>(key);
        if (!QFileInfo(key).isFile() || !candidate->load()) {
            loaded.erase(key);
            return CO_E_DLLNOTFOUND;
        }
        lib = std::move(candidate);
    }
    *entry = reinterpret_cast<PFN_DllGetClassObject>(lib->resolve("DllGetClassObject"));
    return *entry ? S_OK : CO_E_ERRORINDLL;
}

} // namespace
} // namespace platform

QString InprocServerPath(REFCLSID rclsid) {
    QString path;
    return SUCCEEDED(platform::RegisteredServer(rclsid, &path)) ? path : QString();
}

HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (!(dwClsContext & CLSCTX_INPROC_SERVER))
        return REGDB_E_CLASSNOTREG;
    QString path;
    HRESULT hr = platform::RegisteredServer(rclsid, &path);
    if (FAILED(hr))
        return hr;
    PFN_DllGetClassObject entry = nullptr;
    hr = platform::LoadServer(path, &entry);
    if (FAILED(hr))
        return hr;
    return entry(rclsid, riid, ppv);
}

HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    CComPtr<IClassFactory> factory;
    HRESULT hr =
        CoGetClassObject(rclsid, dwClsContext, IID_IClassFactory, reinterpret_cast<void**>(&factory));
    if (FAILED(hr))
        return hr;
    return factory->CreateInstance(pUnkOuter, riid, ppv);
}

HRESULT CLSIDFromProgID(const QString& progId, CLSID* pclsid) {
    if (!pclsid)
        return E_POINTER;
    CRegistryHive hive;
    if (!hive.Load())
        return REGDB_E_READREGDB;
    QString name = progId;
    const QString curVer = hive.StringValue(name + QStringLiteral("\\CurVer"));
    if (!curVer.isEmpty() && !hive.KeyExists(name + QStringLiteral("\\CLSID")))
        name = curVer;
    if (name.isEmpty() || name.contains(QLatin1Char('\\')))
        return CO_E_CLASSSTRING;
    const QString text = hive.StringValue(name + QStringLiteral("\\CLSID"));
    return GuidFromString(text, pclsid) ? S_OK : CO_E_CLASSSTRING;
}
