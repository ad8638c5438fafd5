// tavinel_screenshot: the main window with the demo portfolio, the demo stock
// watch and the summary bar, drawn under the offscreen platform into a PNG file.
// It runs in a temporary home, so the user's settings and files are not touched.
//
//   QT_QPA_PLATFORM=offscreen tavinel_screenshot docs/main-window.png

#include "demodata.h"
#include "mainframe.h"
#include "profile.h"
#include "scriptedprompt.h"
#include "tavinelapp.h"

#include <QApplication>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <cstdio>

int main(int argc, char** argv) {
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME");
    QApplication qapp(argc, argv);
    const QStringList args = QApplication::arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: tavinel_screenshot FILE.png\n");
        return 2;
    }

    CProfile profile(home.filePath(QStringLiteral("settings.ini")));
    // Stored prices only: no refresh and no quote gateway for the picture.
    profile.WriteProfileInt(Setting::kAutoUpdate, 0);
    profile.WriteProfileString(Setting::kQuoteServerURL, QStringLiteral("http://127.0.0.1:9"));
    if (DemoData::MakeForFirstRun(profile).size() != 2) {
        std::fprintf(stderr, "tavinel_screenshot: the demo files could not be made\n");
        return 1;
    }

    CScriptedPrompt prompt;
    CTavinelApp app(profile, prompt);
    if (!app.InitInstance())
        return 1;
    CMainFrame* frame = app.GetMainFrame();
    frame->resize(1180, 720);
    frame->show();
    QTest::qWait(50);
    QMdiArea* area = frame->GetMdiArea();
    const QList<QMdiSubWindow*> windows = area->subWindowList(QMdiArea::CreationOrder);
    // The stock watch below, the portfolio above it and active.
    const QSize space = area->viewport()->size();
    for (QMdiSubWindow* w : windows) {
        const bool watch = w->windowTitle().startsWith(QStringLiteral("Stock Watch"));
        w->setGeometry(watch ? QRect(60, space.height() / 2 + 4, space.width() - 70, space.height() / 2 - 12)
                             : QRect(10, 8, space.width() - 20, space.height() / 2 - 16));
    }
    for (QMdiSubWindow* w : windows) {
        if (w->windowTitle().startsWith(QStringLiteral("Portfolio")))
            area->setActiveSubWindow(w);
    }
    // A turn of the real event loop: the program goes idle and its buttons follow the commands.
    QEventLoop idle;
    QTimer::singleShot(100, &idle, &QEventLoop::quit);
    idle.exec();
    const bool saved = frame->grab().save(args.at(1));
    frame->close();
    app.ExitInstance();
    if (!saved) {
        std::fprintf(stderr, "tavinel_screenshot: %s could not be written\n", qPrintable(args.at(1)));
        return 1;
    }
    std::printf("Saved %s (%d windows)\n", qPrintable(args.at(1)), int(windows.size()));
    return 0;
}
