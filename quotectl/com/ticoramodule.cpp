#include "ticoramodule.h"

#include "registrar.h"
#include "registryhive.h"

#include <QFile>
#include <QFileInfo>

#include <atomic>
#include <dlfcn.h>

namespace quotectl {
namespace {
std::atomic<long> g_cLocks{0};
} // namespace
} // namespace quotectl

void CTicoraModule::Lock() {
    ++quotectl::g_cLocks;
}
void CTicoraModule::Unlock() {
    --quotectl::g_cLocks;
}
long CTicoraModule::LockCount() {
    return quotectl::g_cLocks;
}

QString CTicoraModule::ModulePath() {
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&CTicoraModule::ModulePath), &info) || !info.dli_fname)
        return QString();
    return QFileInfo(QFile::decodeName(info.dli_fname)).absoluteFilePath();
}

QString CTicoraModule::Script(const QString& name) {
    QFile file(QStringLiteral(":/kestrune/ticora/") + name + QStringLiteral(".rgs"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QPixmap CTicoraModule::Icon(int size) {
    return QPixmap(size <= 16 ? QStringLiteral(":/kestrune/ticora/icon16.xpm")
                              : QStringLiteral(":/kestrune/ticora/icon32.xpm"));
}

HRESULT CTicoraModule::RegisterServer(bool doRegister, QString* error) {
    const QString module = ModulePath();
    if (module.isEmpty()) {
        if (error)
            *error = QStringLiteral("the library cannot tell where it lives");
        return SELFREG_E_CLASS;
    }
    CRegistrar registrar;
    registrar.AddReplacement(QStringLiteral("MODULE"), module);
    registrar.AddReplacement(QStringLiteral("MODULEDIR"), QFileInfo(module).absolutePath());
    const QString hive = CRegistryHive::DefaultPath();
    if (!registrar.UpdateFile(Script(QStringLiteral("QuoteCtl")), doRegister, hive, error))
        return SELFREG_E_CLASS;
    if (!registrar.UpdateFile(Script(QStringLiteral("TypeLib")), doRegister, hive, error))
        return SELFREG_E_TYPELIB;
    return S_OK;
}
