// Start-up time and peak memory of the main program: from starting the process
// to its main window painted, with no workspace and with a workspace of 10
// portfolios of 1,000 holdings each and of one of 100,000 (with --large also one
// of a million), beside a bare Qt main window started the same way. Each case runs in a fresh home folder,
// under the offscreen platform and on an X server of the benchmark's own (Xvfb); the programs report the
// moment they were shown (TAVINEL_STARTUP_REPORT). The cases take turns run by
// run; each line gives the medians of its runs.
//
//   bench_startup [--large] [--steps] [runs] [path/to/tavinel]
//   bench_startup --bare-window     (the reference window, started by the benchmark)

#include "appnames.h"
#include "profile.h"
#include "recentfilelist.h"
#include "startupreport.h"
#include "tavineldoc.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <tuple>
#include <vector>

namespace {

qint64 MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// files portfolio files of holdings holdings each in the home's data folder, named in the workspace.
// The files are made once and copied into each run's home.
void MakeWorkspace(const QString& home, int files, int holdings) {
    static QTemporaryDir made;
    const QString madeFolder = made.filePath(QStringLiteral("%1x%2").arg(files).arg(holdings));
    const QString folder = home + QStringLiteral("/Documents/Tavinel");
    QDir().mkpath(folder);
    CProfile profile(home + QStringLiteral("/.config/") + QString::fromUtf16(kOrganization) + u'/' +
                     QString::fromUtf16(kApplication) + QStringLiteral(".conf"));
    CRecentFileList list;
    QDir().mkpath(madeFolder);
    for (int d = 0; d < files; ++d) {
        const QString name = QStringLiteral("/Bench %1.tvp").arg(d);
        list.Add(folder + name);
        if (QFile::copy(madeFolder + name, folder + name))
            continue;
        CTavinelDoc doc;
        doc.SetPathName(madeFolder + name);
        doc.m_pUserObj = std::make_unique<CUserObj>(QStringLiteral("Bench %1").arg(d), 10000.0);
        for (int i = 0; i < holdings; ++i) {
            CTickerObj* h = doc.m_pUserObj->m_holdings.AddNew();
            h->m_strTicker = QStringLiteral("T%1").arg(i);
            h->m_dShares = 10 + i % 90;
            h->m_dPurchasePrice = 5 + (i * 37 % 400) / 4.0;
            h->m_dLastTrade = h->m_dPurchasePrice * (0.8 + (i % 41) / 100.0);
            h->UpdateValues();
        }
        doc.SaveToFile();
        QFile::copy(madeFolder + name, folder + name);
    }
    list.WriteList(profile);
    // No refresh while the program starts.
    profile.WriteProfileInt(Setting::kAutoUpdate, 0);
    profile.Flush();
}

// An X server for the benchmark alone: the first free display, open only to its own cookie.
class CXServer {
public:
    ~CXServer() {
        if (m_server.state() != QProcess::NotRunning) {
            m_server.terminate();
            if (!m_server.waitForFinished(5000))
                m_server.kill();
            m_server.waitForFinished(5000);
        }
    }
    bool Start() {
        if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("xauth")).isEmpty() || !m_dir.isValid())
            return false;
        // 32 hex digits: xauth takes an even number only.
        QByteArray bytes(16, Qt::Uninitialized);
        QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
        const QString cookie = QString::fromLatin1(bytes.toHex());
        const QString serverAuth = m_dir.filePath(QStringLiteral("server.auth"));
        if (!AddCookie(serverAuth, QStringLiteral(":0"), cookie)) {
            std::printf("xauth could not write the server's cookie\n");
            return false;
        }
        // Two servers started at once may pick the same display; the loser ends, and another try follows.
        const QString log = m_dir.filePath(QStringLiteral("xvfb.log"));
        m_server.setStandardErrorFile(log);
        QByteArray number;
        for (int attempt = 0; attempt < 5 && !number.contains('\n'); ++attempt) {
            number.clear();
            m_server.start(QStringLiteral("Xvfb"),
                           {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                            QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                            QStringLiteral("tcp"), QStringLiteral("-auth"), serverAuth});
            while (!number.contains('\n') && m_server.waitForReadyRead(20000))
                number += m_server.readAllStandardOutput();
            if (!number.contains('\n'))
                m_server.waitForFinished(5000);
        }
        if (!number.contains('\n')) {
            QFile why(log);
            if (why.open(QIODevice::ReadOnly))
                std::printf("Xvfb did not start:\n%s\n", why.readAll().trimmed().constData());
            return false;
        }
        m_display = QLatin1Char(':') + QString::fromLatin1(number.trimmed());
        m_clientAuth = m_dir.filePath(QStringLiteral("client.auth"));
        return AddCookie(m_clientAuth, m_display, cookie);
    }
    void Apply(QProcessEnvironment& env) const {
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("XAUTHORITY"), m_clientAuth);
    }

private:
    static bool AddCookie(const QString& file, const QString& display, const QString& cookie) {
        QProcess xauth;
        // Quiet: xauth says on stderr that it creates the file.
        xauth.setStandardOutputFile(QProcess::nullDevice());
        xauth.setStandardErrorFile(QProcess::nullDevice());
        xauth.start(QStringLiteral("xauth"), {QStringLiteral("-f"), file, QStringLiteral("add"), display,
                                              QStringLiteral("MIT-MAGIC-COOKIE-1"), cookie});
        return xauth.waitForFinished(10000) && xauth.exitStatus() == QProcess::NormalExit &&
               xauth.exitCode() == 0;
    }

    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_display;
    QString m_clientAuth;
};

struct SStart {
    double ms = -1;
    double peakMb = 0;
    double cpuMs = 0;
    bool webEngine = false;
    bool graphicsDriver = false;
    // The program's own steps (NoteStartupStep): name, wall and processor milliseconds since the
    // process was started.
    std::vector<std::tuple<QByteArray, double, double>> steps;
};

// One start: from starting the process to the painted window; ms is -1 on failure.
SStart StartOnce(const QString& program, const QStringList& args, const QString& home, const CXServer* x) {
    SStart start;
    const QString report = home + QStringLiteral("/startup.txt");
    QFile::remove(report);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.remove(QStringLiteral("XDG_CONFIG_HOME"));
    // A runtime folder of the run's own: without one every copy of the program on the machine
    // shares one single-instance socket, and a start beside another copy (another benchmark)
    // only hands its files over and ends.
    const QString runtime = home + QStringLiteral("/run");
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("XAUTHORITY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), x ? QStringLiteral("xcb") : QStringLiteral("offscreen"));
    if (x)
        x->Apply(env);
    env.insert(QStringLiteral("TAVINEL_STARTUP_REPORT"), report);
    p.setProcessEnvironment(env);
    p.setStandardErrorFile(QProcess::nullDevice());
    const qint64 started = MonotonicNs();
    p.start(program, args);
    if (!p.waitForFinished(60000) || p.exitCode() != 0)
        return start;
    QFile f(report);
    if (!f.open(QIODevice::ReadOnly))
        return start;
    const QList<QByteArray> lines = f.readAll().trimmed().split('\n');
    const QList<QByteArray> parts = lines.constFirst().split(' ');
    if (parts.size() != 5)
        return start;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QList<QByteArray> step = lines[i].split(' ');
        if (step.size() == 3)
            start.steps.emplace_back(step[0], double(step[1].toLongLong() - started) / 1e6,
                                     step[2].toDouble() / 1e6);
    }
    start.webEngine = parts[1] == "1";
    start.graphicsDriver = parts[2] == "1";
    start.peakMb = parts[3].toDouble() / 1024;
    start.cpuMs = parts[4].toDouble();
    start.ms = double(parts[0].toLongLong() - started) / 1e6;
    return start;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct SCase {
    SCase(const char* n, QString p, QStringList a, int f = 0, int h = 0)
        : name(n), program(std::move(p)), args(std::move(a)), files(f), holdings(h) {}
    const char* name;
    QString program;
    QStringList args;
    int files; // of the workspace
    int holdings;
    std::vector<double> ms;
    std::vector<double> peakMb;
    std::vector<double> cpuMs;
    std::map<QByteArray, std::pair<std::vector<double>, std::vector<double>>> steps;
    std::vector<QByteArray> stepOrder;
    SStart last;
    bool failed = false;
};

// The cases take turns, run by run, so that a change in the machine's load falls on all of them alike.
void RunPlatform(const char* title, const QString& program, int runs, const CXServer* x, bool large,
                 bool steps) {
    std::printf("%s\n", title);
    std::vector<SCase> cases;
    cases.emplace_back("bare Qt main window", QCoreApplication::applicationFilePath(),
                       QStringList{QStringLiteral("--bare-window")});
    cases.emplace_back("no workspace", program, QStringList());
    cases.emplace_back("workspace 10 x 1,000 rows", program, QStringList(), 10, 1000);
    cases.emplace_back("workspace 1 x 100,000 rows", program, QStringList(), 1, 100000);
    if (large)
        cases.emplace_back("workspace 1 x 1,000,000 rows", program, QStringList(), 1, 1000000);
    for (int r = 0; r < runs; ++r) {
        for (SCase& c : cases) {
            if (c.failed)
                continue;
            QTemporaryDir home;
            if (c.files > 0)
                MakeWorkspace(home.path(), c.files, c.holdings);
            c.last = StartOnce(c.program, c.args, home.path(), x);
            c.failed = c.last.ms < 0;
            c.ms.push_back(c.last.ms);
            c.peakMb.push_back(c.last.peakMb);
            c.cpuMs.push_back(c.last.cpuMs);
            for (const auto& [name, ms, cpu] : c.last.steps) {
                if (!c.steps.count(name))
                    c.stepOrder.push_back(name);
                c.steps[name].first.push_back(ms);
                c.steps[name].second.push_back(cpu);
            }
        }
    }
    for (const SCase& c : cases) {
        if (c.failed) {
            std::printf("  %-27s failed (is another copy of Tavinel running?)\n", c.name);
            continue;
        }
        std::printf(
            "  %-27s median %7.1f ms  min %7.1f  max %7.1f  processor %6.1f ms  peak %6.1f MB  (%d runs)  "
            "graphics driver: %-3s  web engine: %s\n",
            c.name, Median(c.ms), *std::min_element(c.ms.begin(), c.ms.end()),
            *std::max_element(c.ms.begin(), c.ms.end()), Median(c.cpuMs), Median(c.peakMb), runs,
            c.last.graphicsDriver ? "yes" : "no", c.last.webEngine ? "yes" : "no");
    }
    // Where the start with nothing open spends its time, by its own clock.
    if (steps && !cases[1].failed) {
        std::printf("  no workspace, steps (medians since the process was started): wall ms, processor ms\n");
        for (const QByteArray& name : cases[1].stepOrder) {
            const auto& [ms, cpu] = cases[1].steps.at(name);
            std::printf("    %-20s %7.1f %7.1f\n", name.constData(), Median(ms), Median(cpu));
        }
    }
    // Processor time is what the machine's load changes least.
    if (!cases[0].failed && !cases[1].failed)
        std::printf("  no workspace / bare window: %.2f in time, %.2f in processor time, %.2f in peak memory "
                    "(medians)\n",
                    Median(cases[1].ms) / Median(cases[0].ms),
                    Median(cases[1].cpuMs) / Median(cases[0].cpuMs),
                    Median(cases[1].peakMb) / Median(cases[0].peakMb));
    if (!cases[1].failed && !cases[2].failed)
        std::printf("  workspace 10 x 1,000 / no workspace: %.2f in time\n",
                    Median(cases[2].ms) / Median(cases[1].ms));
    for (size_t i = 3; i < cases.size(); ++i) {
        if (!cases[1].failed && !cases[i].failed)
            std::printf("  %s: %.0f ms and %.0f MB of peak memory added to the start with no workspace\n",
                        cases[i].name, Median(cases[i].ms) - Median(cases[1].ms),
                        Median(cases[i].peakMb) - Median(cases[1].peakMb));
    }
}

// The reference: a bare main window, shown and reported as the program's own.
int BareWindow(int argc, char** argv) {
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(800, 600);
    window.show();
    ArmStartupReport(&window);
    return QApplication::exec();
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && qstrcmp(argv[1], "--bare-window") == 0)
        return BareWindow(argc, argv);
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments();
    // A workspace of one portfolio of a million holdings too (its file is 210 MB).
    const bool large = args.removeAll(QStringLiteral("--large")) > 0;
    // The program's steps of the start with nothing open too.
    const bool steps = args.removeAll(QStringLiteral("--steps")) > 0;
    const int runs = args.size() > 1 ? qMax(1, args[1].toInt()) : 5;
    const QString program =
        args.size() > 2 ? args[2] : QCoreApplication::applicationDirPath() + QStringLiteral("/tavinel");
    RunPlatform("offscreen", program, runs, nullptr, large, steps);
    CXServer x;
    if (x.Start())
        RunPlatform("X server (Xvfb)", program, runs, &x, large, steps);
    else
        std::printf("X server (Xvfb): not measured (Xvfb or xauth missing, or the server did not start)\n");
    return 0;
}
