// Start-up time of the main program: from starting the process to its main window
// painted, with no workspace and with a workspace of 10 portfolios of 1,000
// holdings each. Each case runs in a fresh home folder under the offscreen
// platform; the program reports the moment it was shown (TAVINEL_STARTUP_REPORT).
//
//   bench_startup [runs] [path/to/tavinel]

#include "profile.h"
#include "recentfilelist.h"
#include "tavineldoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

qint64 MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Ten portfolio files of 1,000 holdings in the home's data folder, named in the workspace.
void MakeWorkspace(const QString& home) {
    const QString folder = home + QStringLiteral("/Documents/Tavinel");
    QDir().mkpath(folder);
    CProfile profile(home + QStringLiteral("/.config/Kestrune Development/Vavud Azidazo.conf"));
    CRecentFileList list;
    for (int d = 0; d < 10; ++d) {
        CTavinelDoc doc;
        doc.SetPathName(folder + QStringLiteral("/Bench %1.tvp").arg(d));
        doc.m_pUserObj = std::make_unique<CUserObj>(QStringLiteral("Bench %1").arg(d), 10000.0);
        for (int i = 0; i < 1000; ++i) {
            CTickerObj* h = doc.m_pUserObj->m_holdings.AddNew();
            h->m_strTicker = QStringLiteral("T%1").arg(i);
            h->m_dShares = 10 + i % 90;
            h->m_dPurchasePrice = 5 + (i * 37 % 400) / 4.0;
            h->m_dLastTrade = h->m_dPurchasePrice * (0.8 + (i % 41) / 100.0);
            h->UpdateValues();
        }
        doc.SaveToFile();
        list.Add(doc.GetPathName());
    }
    list.WriteList(profile);
    // No refresh while the program starts.
    profile.WriteProfileInt(QStringLiteral("Settings\\Refresh Interval"), QStringLiteral("Auto Update"), 0);
    profile.Flush();
}

// One start: ms from starting the process to the painted window, -1 on failure.
double StartOnce(const QString& program, const QString& home, bool* webEngine) {
    const QString report = home + QStringLiteral("/startup.txt");
    QFile::remove(report);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TAVINEL_STARTUP_REPORT"), report);
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    const qint64 started = MonotonicNs();
    p.start(program, {});
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return -1;
    QFile f(report);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> parts = f.readAll().trimmed().split(' ');
    if (parts.size() != 2)
        return -1;
    *webEngine = parts[1] == "1";
    return double(parts[0].toLongLong() - started) / 1e6;
}

void RunCase(const char* name, const QString& program, bool withWorkspace, int runs) {
    std::vector<double> ms;
    bool webEngine = false;
    for (int r = 0; r < runs; ++r) {
        QTemporaryDir home;
        if (withWorkspace)
            MakeWorkspace(home.path());
        const double t = StartOnce(program, home.path(), &webEngine);
        if (t < 0) {
            std::printf("%-28s failed (is another copy of Tavinel running?)\n", name);
            return;
        }
        ms.push_back(t);
    }
    std::sort(ms.begin(), ms.end());
    std::printf("%-28s median %7.1f ms  min %7.1f ms  max %7.1f ms  (%d runs)  web engine loaded: %s\n", name,
                ms[ms.size() / 2], ms.front(), ms.back(), runs, webEngine ? "yes" : "no");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int runs = args.size() > 1 ? qMax(1, args[1].toInt()) : 5;
    const QString program =
        args.size() > 2 ? args[2] : QCoreApplication::applicationDirPath() + QStringLiteral("/tavinel");
    RunCase("no workspace", program, false, runs);
    RunCase("workspace 10 x 1,000 rows", program, true, runs);
    return 0;
}
