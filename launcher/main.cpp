// Fennick: registers the control libraries that lie beside it and starts the main
// program from the same folder. It shows nothing, asks nothing, ignores its arguments
// and always exits with 0.

#include "cocreate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QProcess>

namespace {

// Only the launcher's own folder counts: never the current folder or the library path.
void RegisterLibrary(const QString& dir, const QString& name) {
    const QString path = dir + QLatin1Char('/') + name;
    if (!QFileInfo(path).isFile())
        return;
    // The library stays loaded until the process ends (QLibrary does not unload it).
    QLibrary lib(path);
    if (!lib.load())
        return;
    if (auto entry = reinterpret_cast<PFN_DllRegisterServer>(lib.resolve("DllRegisterServer")))
        entry();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    RegisterLibrary(dir, QStringLiteral("libticora.so"));
    RegisterLibrary(dir, QStringLiteral("libmirabound.so"));
    QProcess::startDetached(dir + QStringLiteral("/tavinel"), QStringList(), QDir::currentPath());
    return 0;
}
