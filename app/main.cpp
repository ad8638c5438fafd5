// Tavinel: the stock portfolio manager's main program.

#include "appnames.h"
#include "commandids.h"
#include "commandline.h"
#include "controlregistration.h"
#include "deferredextensionstyle.h"
#include "mainframe.h"
#include "profile.h"
#include "qtprompt.h"
#include "quitsignals.h"
#include "singleinstance.h"
#include "startupclock.h"
#include "startupreport.h"
#include "tavinelapp.h"
#include "userlocale.h"
#include "windowplacement.h"

#include <QApplication>
#include <QDir>
#include <QStatusBar>

#include <csignal>
#include <dlfcn.h>
#include <future>
#include <thread>

namespace app {
namespace {

const Cli::Texts kTexts{"tavinel", "Usage: tavinel [FILE]...\n",
                        "Usage: tavinel [FILE]...\n"
                        "  or:  tavinel -- FILE...\n"
                        "Keeps stock portfolios and stock watch lists with live quotes.\n"
                        "\n"
                        "Opens the portfolio (.tvp) or stock watch (.tvpw) FILE, or without one the\n"
                        "windows of the last session. While Tavinel runs, a second start hands FILE to\n"
                        "the running copy, brings it to the front and ends. Every argument after --\n"
                        "is a file, also one whose name begins with -.\n"
                        "\n"
                        "Options:\n"
                        "  -h, --help     print this help and exit\n"
                        "  --version      print the version and exit\n"
                        "\n"
                        "Qt's own options (-platform, -style, -display and so on) are taken as well.\n"
                        "Exit status: 0, also for a second start that handed its files over; 1 when\n"
                        "it could not start; 2 for a wrong command line.\n"};

// The files named on the command line, as full paths (a running copy opens them from its
// own folder); false for an option the program does not know. The application object has
// taken Qt's own options out already.
bool FileArguments(const QStringList& args, QStringList* files, QString* wrong) {
    bool onlyFiles = false;
    for (const QString& a : args) {
        if (!onlyFiles && a == QLatin1String("--")) {
            onlyFiles = true;
        } else if (!onlyFiles && a.startsWith(u'-') && a != QLatin1String("-")) {
            *wrong = a;
            return false;
        } else {
            files->append(QDir::cleanPath(QDir::current().absoluteFilePath(a)));
        }
    }
    return true;
}

// Through the C loader, not QLibrary: a Qt object made on this thread before the application object
// would have Qt take this thread for the main one ("QApplication was not created in the main()
// thread"). The library stays loaded for Qt's own use.
void PrepareFonts() {
    if (void* fontconfig = dlopen("libfontconfig.so.1", RTLD_NOW)) {
        if (auto init = reinterpret_cast<int (*)()>(dlsym(fontconfig, "FcInit")))
            init();
    }
}

} // namespace
} // namespace app

int main(int argc, char** argv) {
    // Answered before anything starts: no display, no socket, no file.
    if (const Cli::Request request = Cli::EarlyRequest(argc, argv); request != Cli::Request::Run)
        return Cli::Answer(app::kTexts, request);
    NoteStartupStep("main");
    // A file size limit fails the write (the save says the disk is full) instead
    // of ending the program with the change.
    std::signal(SIGXFSZ, SIG_IGN);
    // The first text laid out has fontconfig read its configuration and font caches, some
    // 8 ms; begun on a thread of its own now, that overlaps the connection to the display.
    std::jthread fonts(app::PrepareFonts);
    QApplication qapp(argc, argv);
    NoteStartupStep("application");
    QApplication::setOrganizationName(QString::fromUtf16(kOrganization));
    QApplication::setApplicationName(QString::fromUtf16(kApplication));
    // No display name: the platform would append it to every window's title.
    QApplication::setStyle(new CDeferredExtensionStyle);

    QStringList args = QApplication::arguments();
    args.removeFirst();
    QStringList files;
    if (QString wrong; !app::FileArguments(args, &files, &wrong)) {
        // Not while fontconfig is still being read: the application object would go first.
        fonts.join();
        return Cli::WrongUsage(app::kTexts, QStringLiteral("unknown option '%1'").arg(wrong));
    }

    // 1. A second copy brings the first to the front, hands it the files to open
    //    (a double-click on a portfolio) and ends: its work is done.
    CSingleInstance single;
    if (!single.Start(files))
        return 0;
    NoteStartupStep("single-instance");
    // 2. Numbers in the user's own form from here on.
    SetUserLocale();
    // 3. The quote control of this installation, on a first start without Fennick
    //    or after its class registry was damaged. The registry's files are written
    //    through to the disk, which can take longer than the main window takes to
    //    build, so that is done meanwhile; no document opens before it is done.
    QString registryNotice;
    std::future<bool> registration = std::async(std::launch::async, &EnsureQuoteControlRegistered,
                                                QApplication::applicationDirPath(), &registryNotice);

    fonts.join();
    NoteStartupStep("fonts-joined");
    CProfile profile;
    CQtPrompt prompt;
    CTavinelApp app(profile, prompt);
    // From here on: an end asked for during the start runs once the main window is up;
    // nothing is asked any more, and changes that could not be saved go beside their files.
    CQuitSignals quitSignals([&app] { app.EndWithoutQuestions(); },
                             [&app] {
                                 CMainFrame* main = app.GetMainFrame();
                                 if (!main)
                                     return false;
                                 main->RouteCommand(ID_APP_EXIT);
                                 return true;
                             });
    QObject::connect(&single, &CSingleInstance::activationRequested, &qapp,
                     [&app] { ActivateMainWindow(app.GetMainFrame()); });
    QObject::connect(&single, &CSingleInstance::openRequested, &qapp, [&app](const QString& path) {
        ActivateMainWindow(app.GetMainFrame());
        if (app.GetMainFrame())
            app.OpenDocumentFile(path);
    });

    const auto registered = [&] {
        registration.wait();
        if (!registryNotice.isEmpty())
            prompt.MessageBox(registryNotice, MB_OK | MB_ICONEXCLAMATION);
    };
    if (!app.InitInstance(files, registered))
        return 0;
    NoteStartupStep("init-instance");

    CMainFrame* frame = app.GetMainFrame();
    if (app.m_bSaveWindowPosition &&
        ReadSavedShowState(profile, QStringLiteral("Window")) == int(SW_SHOWMAXIMIZED))
        frame->showMaximized();
    else
        frame->show();
    NoteStartupStep("shown");
    ArmStartupReport(frame);
    if (!single.Notice().isEmpty())
        frame->SetStatusNote(QStringLiteral("instance"), single.ShortNotice(), single.Notice());

    const int rc = QApplication::exec();
    app.ExitInstance();
    return rc;
}
