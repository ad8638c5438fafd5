#pragma once
// What the refresh benchmarks of the portfolio and stock watch windows share: the
// quote control registered from the build in a class registry of their own,
// timings and their medians, and one refresh round from the control's tick to the
// repainted rows.

#include "cocreate.h"
#include "profile.h"
#include "quotectlclient.h"
#include "scriptedprompt.h"
#include "testquoteserver.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLibrary>
#include <QTemporaryDir>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <functional>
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

// A temporary folder with the quote control registered in a class registry there
// (as the program's launcher registers it), a quote server on the loopback, and
// settings of its own with "Auto Update" off, so only the benchmark ticks.
struct CRefreshBench {
    explicit CRefreshBench(const QString& library)
        : ticora(library), profile(dir.filePath(QStringLiteral("settings.ini"))) {}

    bool Init() {
        qputenv("TAVINEL_CLASSES_HIVE", QFile::encodeName(dir.filePath(QStringLiteral("classes.json"))));
        auto reg = reinterpret_cast<PFN_DllRegisterServer>(ticora.resolve("DllRegisterServer"));
        if (!reg || reg() != S_OK) {
            std::fprintf(stderr, "cannot register the quote control\n");
            return false;
        }
        profile.WriteProfileInt(QStringLiteral("Settings\\Refresh Interval"), QStringLiteral("Auto Update"),
                                0);
        return server.Listen();
    }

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

} // namespace refreshbench
