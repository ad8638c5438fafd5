// Tavinel: the stock portfolio manager's main program.

#include "appnames.h"
#include "commandids.h"
#include "controlregistration.h"
#include "deferredextensionstyle.h"
#include "mainframe.h"
#include "profile.h"
#include "qtprompt.h"
#include "quitsignals.h"
#include "singleinstance.h"
#include "startupreport.h"
#include "tavinelapp.h"
#include "userlocale.h"
#include "windowplacement.h"

#include <QApplication>
#include <QDir>
#include <QLibrary>
#include <QStatusBar>

#include <csignal>
#include <future>
#include <thread>

namespace {

// The files named on the command line, as full paths (a running copy opens them
// from its own folder).
QStringList FileArguments(const QStringList& args) {
    QStringList files;
    for (const QString& a : args) {
        if (!a.startsWith(u'-'))
            files.append(QDir::cleanPath(QDir::current().absoluteFilePath(a)));
    }
    return files;
}

void PrepareFonts() {
    QLibrary fontconfig(QStringLiteral("fontconfig"), 1);
    if (auto init = reinterpret_cast<int (*)()>(fontconfig.resolve("FcInit")))
        init();
}

} // namespace

int main(int argc, char** argv) {
    // A file size limit fails the write (the save says the disk is full) instead
    // of ending the program with the change.
    std::signal(SIGXFSZ, SIG_IGN);
    // The first text laid out has fontconfig read its configuration and font caches, some
    // 8 ms; begun on a thread of its own now, that overlaps the connection to the display.
    std::jthread fonts(PrepareFonts);
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName(QString::fromUtf16(kOrganization));
    QApplication::setApplicationName(QString::fromUtf16(kApplication));
    // No display name: the platform would append it to every window's title.
    QApplication::setStyle(new CDeferredExtensionStyle);

    QStringList args = QApplication::arguments();
    args.removeFirst();

    // 1. A second copy brings the first to the front, hands it the files to open
    //    (a double-click on a portfolio) and ends.
    CSingleInstance single;
    if (!single.Start(FileArguments(args)))
        return 1;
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
    if (!app.InitInstance(args, registered))
        return 0;

    CMainFrame* frame = app.GetMainFrame();
    if (app.m_bSaveWindowPosition &&
        ReadSavedShowState(profile, QStringLiteral("Window")) == int(SW_SHOWMAXIMIZED))
        frame->showMaximized();
    else
        frame->show();
    ArmStartupReport(frame);
    if (!single.Notice().isEmpty())
        frame->statusBar()->showMessage(single.Notice());

    const int rc = QApplication::exec();
    app.ExitInstance();
    return rc;
}
