// Fennick: registers the control libraries that lie beside it and starts the main
// program from the same folder. It shows nothing and asks nothing; what it cannot find
// or start beside it is named on standard error and ends it with 1.

#include "commandline.h"
#include "serverentry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace launcher {
namespace {

const Cli::Texts kTexts{"fennick", "Usage: fennick\n",
                        "Usage: fennick\n"
                        "Registers Tavinel's quote control and starts Tavinel.\n"
                        "\n"
                        "Registers libticora.so (and libmirabound.so, when it is there) from its own\n"
                        "folder with the class registry and starts the tavinel beside it. Only its own\n"
                        "folder counts, never the current folder or the library path. To open a file,\n"
                        "run tavinel FILE.\n"
                        "\n"
                        "Options:\n"
                        "  -h, --help     print this help and exit\n"
                        "  --version      print the version and exit\n"
                        "\n"
                        "Exit status: 0 when Tavinel was started and the control registered, 1 when\n"
                        "something beside it is missing or failed (named on standard error), 2 for\n"
                        "a wrong command line.\n"};

// The libraries beside the launcher: the quote control must be there, the second one may.
struct Library {
    const char* file;
    bool required;
};
const Library kLibraries[] = {{"libticora.so", true}, {"libmirabound.so", false}};

} // namespace
} // namespace launcher

int main(int argc, char** argv) {
    if (const Cli::Request request = Cli::EarlyRequest(argc, argv); request != Cli::Request::Run)
        return Cli::Answer(launcher::kTexts, request);
    if (argc > 1)
        return Cli::WrongUsage(launcher::kTexts, QStringLiteral("takes no arguments"));
    QCoreApplication app(argc, argv);
    const QString dir = QCoreApplication::applicationDirPath();
    int rc = Cli::kOk;
    for (const launcher::Library& library : launcher::kLibraries) {
        const QString path = dir + u'/' + QLatin1String(library.file);
        if (!library.required && !QFileInfo::exists(path))
            continue;
        QString error;
        const HRESULT hr = CallServerEntry(path, "DllRegisterServer", &error);
        if (!error.isEmpty() || FAILED(hr)) {
            // The loader's own words name the file and what is wrong with it.
            Cli::Say(launcher::kTexts.program, !error.isEmpty()
                                                   ? error
                                                   : QStringLiteral("the registration of %1 failed with 0x%2")
                                                         .arg(path)
                                                         .arg(quint32(hr), 8, 16, QLatin1Char('0')));
            rc = Cli::kFailure;
        }
    }
    const QString program = dir + QStringLiteral("/tavinel");
    if (!QFileInfo(program).isExecutable()) {
        Cli::Say(launcher::kTexts.program, QStringLiteral("no Tavinel program beside it: %1").arg(program));
        return Cli::kFailure;
    }
    if (!QProcess::startDetached(program, QStringList(), QDir::currentPath())) {
        Cli::Say(launcher::kTexts.program, QStringLiteral("cannot start %1").arg(program));
        return Cli::kFailure;
    }
    return rc;
}
