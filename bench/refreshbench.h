#pragma once
// What the refresh benchmarks of the portfolio and stock watch windows share: the
// application, the quote control registered from the build in a class registry of
// their own, the main window, the window of the benchmark's file, timings and
// their medians, one refresh round from the control's tick to the repainted rows
// and the first lines of the figures.

#include "cocreate.h"
#include "doctemplate.h"
#include "document.h"
#include "mdiframe.h"
#include "profile.h"
#include "quotectlclient.h"
#include "scriptedprompt.h"
#include "testquoteserver.h"
#include "viewquotecontrol.h"
#include "winapp.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace refreshbench {

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Milliseconds that work takes.
inline double Time(const std::function<void()>& work) {
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.nsecsElapsed() / 1e6;
}

// Offscreen, unless the caller chose a platform.
inline void UseOffscreenUnlessSet() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

// The application (offscreen unless the caller chose a platform), a temporary
// folder with the quote control registered in a class registry there (as the
// program's launcher registers it), a quote server on the loopback, and settings
// of its own with "Auto Update" off, so only the benchmark ticks.
struct CRefreshBench {
    CRefreshBench(int& argc, char** argv)
        : qapp((UseOffscreenUnlessSet(), argc), argv), // the platform is chosen before the application starts
          ticora(QStringLiteral(TICORA_LIBRARY)), profile(dir.filePath(QStringLiteral("settings.ini"))) {}

    bool Init() {
        qputenv("TAVINEL_CLASSES_HIVE", QFile::encodeName(dir.filePath(QStringLiteral("classes.json"))));
        auto reg = reinterpret_cast<PFN_DllRegisterServer>(ticora.resolve("DllRegisterServer"));
        if (!reg || reg() != S_OK) {
            std::fprintf(stderr, "cannot register the quote control\n");
            return false;
        }
        profile.WriteProfileInt(Setting::kAutoUpdate, 0);
        return server.Listen();
    }

    // app's main window, shown at a size that shows many rows; the caller keeps it
    // while app lives.
    static std::unique_ptr<CMDIFrameWnd> ShowMainFrame(CWinApp& app) {
        auto main = std::make_unique<CMDIFrameWnd>(&app);
        app.SetMainWnd(main.get());
        main->resize(1200, 800);
        main->show();
        return main;
    }

    // The window of the file at path opened through type, its quote control asking
    // the loopback server; null, said on stderr, when it has no quote control.
    template <typename View> View* OpenWindow(CDocTemplate* type, const QString& path, const char* kind) {
        CDocument* doc = type->OpenDocumentFile(path);
        auto* view = doc ? dynamic_cast<View*>(doc->GetViews().first()) : nullptr;
        if (!view || !view->QuoteControl().HasControl()) {
            std::fprintf(stderr, "no %s window with a quote control\n", kind);
            return nullptr;
        }
        view->QuoteControl().Ctl().SetServer(server.BaseUrl());
        QCoreApplication::processEvents();
        return view;
    }

    QApplication qapp;
    QTemporaryDir dir;
    QLibrary ticora;
    CTestQuoteServer server;
    CProfile profile;
    CScriptedPrompt prompt;
};

// The whole round, in milliseconds: the control's tick, the downloads, the view's
// handling of the reply, the repaint of list.
inline double Round(CQuoteCtl& ctl, QWidget* list) {
    QEventLoop wait;
    const auto done = QObject::connect(
        &ctl, &CQuoteCtl::OnQuote, &wait, [&] { wait.quit(); }, Qt::QueuedConnection);
    QElapsedTimer clock;
    clock.start();
    emit ctl.OnTimer();
    wait.exec();
    QObject::disconnect(done);
    list->repaint();
    return clock.nsecsElapsed() / 1e6;
}

// The figures' first lines: what was refreshed (count items, 50 to a download),
// the whole round, the downloads' share of it and the reply's handling with the
// repaint.
inline void PrintRoundFigures(const char* list, int count, const char* items, int rounds, double round,
                              double handling) {
    std::printf("%s refresh, %d %s, %d downloads, median of %d rounds (ms)\n", list, count, items,
                (count + 49) / 50, rounds);
    std::printf("  OnTimer to repainted rows       %8.1f\n", round);
    std::printf("  of which the downloads (about)  %8.1f\n", round - handling);
    std::printf("  reply handled and repainted     %8.1f\n", handling);
}

} // namespace refreshbench
