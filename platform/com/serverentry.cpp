#include "serverentry.h"

#include "cocreate.h"

#include <QFileInfo>
#include <QLibrary>

HRESULT CallServerEntry(const QString& path, const char* entry, QString* error) {
    QLibrary lib(path);
    // QLibrary has no reason to give for a file it was never asked to load.
    if (!QFileInfo(path).isFile()) {
        if (error)
            *error = QStringLiteral("cannot load %1: %2")
                         .arg(path, QFileInfo::exists(path) ? QStringLiteral("not a file")
                                                            : QStringLiteral("no such file"));
        return CO_E_DLLNOTFOUND;
    }
    if (!lib.load()) {
        if (error)
            *error = QStringLiteral("cannot load %1: %2").arg(path, lib.errorString());
        return CO_E_DLLNOTFOUND;
    }
    auto call = reinterpret_cast<PFN_DllRegisterServer>(lib.resolve(entry));
    if (!call) {
        if (error)
            *error = QStringLiteral("%1 has no %2").arg(path, QLatin1String(entry));
        return CO_E_ERRORINDLL;
    }
    return call();
}
