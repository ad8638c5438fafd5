// Fennick: registers the control libraries that lie beside it and starts the main
// program from the same folder. It shows nothing, asks nothing, ignores its arguments
// and always exits with 0.

#include "serverentry.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    // Only the launcher's own folder counts: never the current folder or the library path.
    CallServerEntry(dir + QStringLiteral("/libticora.so"), "DllRegisterServer");
    CallServerEntry(dir + QStringLiteral("/libmirabound.so"), "DllRegisterServer");
    QProcess::startDetached(dir + QStringLiteral("/tavinel"), QStringList(), QDir::currentPath());
    return 0;
}
