// Tavinel: the stock portfolio manager's main program.

#include "controlregistration.h"
#include "mainframe.h"
#include "profile.h"
#include "qtprompt.h"
#include "singleinstance.h"
#include "startupreport.h"
#include "tavinelapp.h"
#include "userlocale.h"
#include "windowplacement.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    QApplication::setOrganizationName(QString::fromUtf16(CProfile::kOrganization));
    QApplication::setApplicationName(QString::fromUtf16(CProfile::kApplication));
    // No display name: the platform would append it to every window's title.

    // 1. A second copy brings the first to the front and ends.
    CSingleInstance single;
    if (!single.Start())
        return 1;
    // 2. The quote control of this installation, on a first start without Fennick.
    EnsureQuoteControlRegistered(QApplication::applicationDirPath());
    // 3. Numbers in the user's own form from here on.
    SetUserLocale();

    CProfile profile;
    CQtPrompt prompt;
    CTavinelApp app(profile, prompt);
    QObject::connect(&single, &CSingleInstance::activationRequested, &qapp,
                     [&app] { ActivateMainWindow(app.GetMainFrame()); });

    QStringList args = QApplication::arguments();
    args.removeFirst();
    if (!app.InitInstance(args))
        return 0;

    CMainFrame* frame = app.GetMainFrame();
    if (app.m_bSaveWindowPosition &&
        ReadSavedShowState(profile, QStringLiteral("Window")) == int(SW_SHOWMAXIMIZED))
        frame->showMaximized();
    else
        frame->show();
    ArmStartupReport(frame);

    const int rc = QApplication::exec();
    app.ExitInstance();
    return rc;
}
