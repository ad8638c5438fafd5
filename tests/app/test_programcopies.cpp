// Tavinel as processes: two copies in sessions of their own (homes and temporary
// folders apart) on one portfolio file, a second start handing its file to the
// running copy, an end by SIGTERM or SIGHUP, and a save under a file size limit.

#include "filelock.h"
#include "portfoliobuilder.h"
#include "profile.h"
#include "tavineldoc.h"
#include "testquoteserver.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Tickers(const QString& path) {
    CTavinelDoc doc;
    QStringList out;
    if (!doc.OnOpenDocument(path) || !doc.m_pUserObj)
        return {u"<unreadable>"_s};
    for (const auto& h : doc.m_pUserObj->m_holdings)
        out << h->m_strTicker;
    out.sort();
    return out;
}

QString MakePortfolio(const QString& path, const QString& ticker) {
    return WriteTestPortfolio(path, u"Shared"_s, 10000.0, {{ticker, 10, 5}});
}

// A session of its own: home, settings, temporary folder (and so the socket of the
// single-instance rule), class registry.
class CSession {
public:
    explicit CSession(const QString& root, const QString& quoteUrl = u"http://127.0.0.1:9"_s)
        : m_strRoot(root) {
        QDir().mkpath(root + u"/home/.config"_s);
        QDir().mkpath(root + u"/tmp"_s);
        CProfile profile(root + u"/home/.config/Kestrune Development/Vavud Azidazo.conf"_s);
        profile.WriteProfileString(u"Settings\\Quote Server"_s, u"URL"_s, quoteUrl);
        profile.WriteProfileInt(u"Settings\\Refresh Interval"_s, u"Auto Update"_s, 0);
        profile.Flush();
    }
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR", "DISPLAY",
                                 "WAYLAND_DISPLAY", "TAVINEL_QUOTE_SOURCE", "TAVINEL_STARTUP_REPORT"})
            env.remove(QString::fromLatin1(name));
        env.insert(u"HOME"_s, m_strRoot + u"/home"_s);
        env.insert(u"TMPDIR"_s, m_strRoot + u"/tmp"_s);
        env.insert(u"TAVINEL_CLASSES_HIVE"_s, m_strRoot + u"/classes.json"_s);
        env.insert(u"QT_QPA_PLATFORM"_s, u"offscreen"_s);
        return env;
    }
    void SetAutoUpdate(int intervalMs) {
        CProfile profile(m_strRoot + u"/home/.config/Kestrune Development/Vavud Azidazo.conf"_s);
        profile.WriteProfileInt(u"Settings\\Refresh Interval"_s, u"Auto Update"_s, 1);
        profile.WriteProfileInt(u"Settings\\Refresh Interval"_s, u"Stock View"_s, intervalMs);
        profile.Flush();
    }
    QString Socket() const { return m_strRoot + u"/tmp/tavinel-%1/tavinel.socket"_s.arg(::getuid()); }

private:
    QString m_strRoot;
};

// A copy of the program driven through the probe's commands.
class CCopy {
public:
    explicit CCopy(const CSession& session) {
        m_process.setProcessEnvironment(session.Environment());
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(COPY_PROBE));
    }
    ~CCopy() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.closeWriteChannel();
            if (!m_process.waitForFinished(5000))
                m_process.kill();
            m_process.waitForFinished();
        }
    }
    bool Started() { return m_process.waitForStarted(30000); }
    qint64 Pid() const { return m_process.processId(); }
    // Runs a command; the questions it asked.
    QStringList Run(const QString& command) {
        m_process.write(command.toUtf8() + '\n');
        QStringList asked;
        QDeadlineTimer deadline(30000);
        for (;;) {
            while (!m_process.canReadLine()) {
                if (deadline.hasExpired() || !m_process.waitForReadyRead(int(deadline.remainingTime())))
                    return asked << u"<no answer>"_s;
            }
            const QString line = QString::fromUtf8(m_process.readLine()).chopped(1);
            if (line == u"done"_s)
                return asked;
            if (line.startsWith(u"asked "_s))
                asked << line.mid(6).replace(u"\\n"_s, u"\n"_s);
        }
    }
    void Kill() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

QString Holder(qint64 pid) {
    return u"tavinel_copy_probe (process %1 on %2)"_s.arg(pid).arg(QSysInfo::machineHostName());
}

bool WaitFor(const std::function<bool()>& done, int ms = 30000) {
    QDeadlineTimer deadline(ms);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QTest::qWait(20);
    }
    return true;
}

} // namespace

class TestProgramCopies : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void twoCopiesOneFile_data() {
        QTest::addColumn<QString>("story");
        QTest::addColumn<QStringList>("file");
        // The second copy books while the first holds the file; saved once it is free.
        QTest::newRow("second saves after the first closed")
            << u"wait"_s << QStringList{u"AAPL"_s, u"IBM"_s, u"MSFT"_s, u"T"_s};
        // Both book on one version of the file: the second is asked and keeps its own...
        QTest::newRow("both booked, second keeps its version")
            << u"keep"_s << QStringList{u"AAPL"_s, u"MSFT"_s};
        // ... or takes the file's, with the first copy's purchase.
        QTest::newRow("both booked, second reloads") << u"reload"_s << QStringList{u"IBM"_s, u"MSFT"_s};
        QTest::newRow("second does not open it") << u"refuse"_s << QStringList{u"IBM"_s, u"MSFT"_s};
    }
    void twoCopiesOneFile() {
        QFETCH(QString, story);
        QFETCH(QStringList, file);
        const QString root = m_dir.filePath(QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_'));
        QDir().mkpath(root + u"/shared"_s);
        const QString path = MakePortfolio(root + u"/shared/Shared.tvp"_s, u"MSFT"_s);
        CSession one(root + u"/one"_s);
        CSession two(root + u"/two"_s);
        CCopy first(one);
        CCopy second(two);
        QVERIFY(first.Started() && second.Started());

        QCOMPARE(first.Run(u"open "_s + path), QStringList());
        if (story != u"keep"_s && story != u"reload"_s)
            QCOMPARE(first.Run(u"buy IBM 100 10"_s), QStringList());
        const QString question =
            u"%1 is in use by %2.\n\nOpen it read-only? Changes made in this window are saved "
            "only once the other program has closed the file."_s.arg(path, Holder(first.Pid()));
        if (story == u"refuse"_s) {
            QCOMPARE(second.Run(u"answer 7"_s), QStringList());
            QCOMPARE(second.Run(u"open "_s + path), QStringList{question});
            QCOMPARE(Tickers(path), file);
            return;
        }
        QCOMPARE(second.Run(u"open "_s + path), QStringList{question});
        const QString refused =
            u"%1 is in use by %2, so this window cannot save it.\n\nYour changes stay in this "
            "window and are saved once the other program has closed the file."_s.arg(path,
                                                                                     Holder(first.Pid()));
        if (story == u"wait"_s) {
            QCOMPARE(second.Run(u"buy AAPL 1 10"_s), QStringList{refused});
            QCOMPARE(Tickers(path), (QStringList{u"IBM"_s, u"MSFT"_s}));
            QCOMPARE(first.Run(u"close"_s), QStringList());
            QCOMPARE(second.Run(u"buy T 1 10"_s), QStringList());
        } else {
            // Both read the file as it was; the first books and lets go.
            QCOMPARE(first.Run(u"buy IBM 100 10"_s), QStringList());
            QCOMPARE(first.Run(u"close"_s), QStringList());
            QCOMPARE(second.Run(u"answer "_s + (story == u"keep"_s ? u"7"_s : u"6"_s)), QStringList());
            QCOMPARE(second.Run(u"buy AAPL 1 10"_s), QStringList{CDocument::ChangedOnDiskQuestion(path)});
        }
        QCOMPARE(Tickers(path), file);
        // The second copy holds the file now.
        QVERIFY(Contents(CFileLock::LockFileName(path))
                    .startsWith(QByteArray(QByteArray::number(second.Pid()) + '\n')));
    }

    void lockOfAKilledCopyIsTakenOver() {
        const QString root = m_dir.filePath(u"killed"_s);
        QDir().mkpath(root);
        const QString path = MakePortfolio(root + u"/Shared.tvp"_s, u"MSFT"_s);
        CSession one(root + u"/one"_s);
        CSession two(root + u"/two"_s);
        CCopy first(one);
        QVERIFY(first.Started());
        QCOMPARE(first.Run(u"open "_s + path), QStringList());
        first.Kill();
        QVERIFY(QFileInfo::exists(CFileLock::LockFileName(path)));
        CCopy second(two);
        QVERIFY(second.Started());
        QCOMPARE(second.Run(u"open "_s + path), QStringList());
        QCOMPARE(second.Run(u"buy IBM 1 1"_s), QStringList());
        QCOMPARE(Tickers(path), (QStringList{u"IBM"_s, u"MSFT"_s}));
    }

    void secondStartOpensItsFileInTheRunningCopy() {
        // A double-click on a portfolio while Tavinel runs: the running copy opens it
        // (and so holds its lock); the second start ends.
        const QString root = m_dir.filePath(u"double-click"_s);
        QDir().mkpath(root);
        const QString path = MakePortfolio(root + u"/Clicked.tvp"_s, u"MSFT"_s);
        CSession session(root + u"/session"_s);
        QProcess running;
        running.setProcessEnvironment(session.Environment());
        running.start(QStringLiteral(TAVINEL_PROGRAM));
        QVERIFY(running.waitForStarted());
        QVERIFY(WaitFor([&] { return QFileInfo::exists(session.Socket()); }));
        QProcess second;
        second.setProcessEnvironment(session.Environment());
        second.setWorkingDirectory(root);
        second.start(QStringLiteral(TAVINEL_PROGRAM), {u"Clicked.tvp"_s});
        QVERIFY(second.waitForFinished(30000));
        // Handing the file over is the second start's work done.
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        // What the second start said goes into the log when it failed (a sanitizer's report too).
        const QByteArray said = second.readAllStandardError();
        QVERIFY2(second.exitCode() == 0,
                 qPrintable(u"exit code %1: %2"_s.arg(second.exitCode()).arg(QString::fromLocal8Bit(said))));
        QVERIFY(WaitFor([&] {
            return Contents(CFileLock::LockFileName(path))
                .startsWith(QByteArray(QByteArray::number(running.processId()) + '\n'));
        }));
        running.kill();
        running.waitForFinished();
    }

    void fileNamedLikeAnOptionAfterTheEndOfOptions() {
        // tavinel -- -x.tvp: the name is a file, not an option to drop.
        const QString root = m_dir.filePath(u"dash"_s);
        QDir().mkpath(root);
        const QString path = MakePortfolio(root + u"/-x.tvp"_s, u"MSFT"_s);
        CSession session(root + u"/session"_s);
        QProcess program;
        program.setProcessEnvironment(session.Environment());
        program.setWorkingDirectory(root);
        program.start(QStringLiteral(TAVINEL_PROGRAM), {u"--"_s, u"-x.tvp"_s});
        QVERIFY(program.waitForStarted());
        QVERIFY(WaitFor([&] {
            return Contents(CFileLock::LockFileName(path))
                       .startsWith(QByteArray(QByteArray::number(program.processId()) + '\n')) ||
                   program.state() == QProcess::NotRunning;
        }));
        QCOMPARE(program.state(), QProcess::Running);
        program.kill();
        program.waitForFinished();
    }

    void endSignalExitsAsFileExit_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void endSignalExitsAsFileExit() {
        // A logout or a kill: the locks go and the workspace is kept, as File > Exit does.
        QFETCH(int, signal);
        const QString root = m_dir.filePath(u"signal-%1"_s.arg(signal));
        QDir().mkpath(root);
        const QString path = MakePortfolio(root + u"/Ended.tvp"_s, u"MSFT"_s);
        const QByteArray old = Contents(path);
        CSession session(root + u"/session"_s);
        QProcess program;
        program.setProcessEnvironment(session.Environment());
        program.start(QStringLiteral(TAVINEL_PROGRAM), {path});
        QVERIFY(program.waitForStarted());
        QVERIFY(WaitFor([&] {
            return Contents(CFileLock::LockFileName(path))
                .startsWith(QByteArray(QByteArray::number(program.processId()) + '\n'));
        }));
        QCOMPARE(::kill(pid_t(program.processId()), signal), 0);
        QVERIFY(program.waitForFinished(30000));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFileInfo::exists(CFileLock::LockFileName(path)));
        QCOMPARE(Contents(path), old);
        CProfile profile(root + u"/session/home/.config/Kestrune Development/Vavud Azidazo.conf"_s);
        QCOMPARE(profile.GetProfileString(u"Recent File List"_s, u"File1"_s), path);
    }

    void saveUnderAFileSizeLimitKeepsTheProgram() {
        // The first refresh saves the prices; a limit on the size of files fails that
        // write as a full disk does, and the program goes on.
        CTestQuoteServer server;
        QVERIFY(server.Listen());
        const QString root = m_dir.filePath(u"limit"_s);
        QDir().mkpath(root);
        const QString path = MakePortfolio(root + u"/Limited.tvp"_s, u"MSFT"_s);
        const QByteArray old = Contents(path);
        CSession session(root + u"/session"_s, server.BaseUrl());
        {
            // A first start registers the quote control (its registry is larger than the limit).
            QProcess first;
            QProcessEnvironment env = session.Environment();
            env.insert(u"TAVINEL_STARTUP_REPORT"_s, root + u"/started"_s);
            first.setProcessEnvironment(env);
            first.start(QStringLiteral(TAVINEL_PROGRAM));
            QVERIFY(first.waitForFinished(30000));
            QVERIFY(QFileInfo::exists(root + u"/session/classes.json"_s));
        }
        session.SetAutoUpdate(900000);
        QProcess program;
        program.setProcessEnvironment(session.Environment());
        const auto limit = rlim_t(old.size() - 1);
        program.setChildProcessModifier([limit] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit low{};
            ::getrlimit(RLIMIT_FSIZE, &low);
            low.rlim_cur = limit;
            ::setrlimit(RLIMIT_FSIZE, &low);
        });
        program.start(QStringLiteral(TAVINEL_PROGRAM), {path});
        QVERIFY(program.waitForStarted());
        // The quotes' request (Tavinel asks the server's /status too, for the source it names).
        const auto quoteRequest = [&] {
            for (const CTestQuoteServer::Request& r : server.Requests()) {
                if (r.target.startsWith("/download/quotes.csv"))
                    return r;
            }
            return CTestQuoteServer::Request();
        };
        QVERIFY(WaitFor(
            [&] { return !quoteRequest().target.isEmpty() || program.state() == QProcess::NotRunning; }));
        QCOMPARE(quoteRequest().tickers, QStringList{u"MSFT"_s});
        // Killed by SIGXFSZ it would end at once, taking the prices with it.
        QVERIFY(!program.waitForFinished(3000));
        QCOMPARE(program.state(), QProcess::Running);
        QCOMPARE(Contents(path), old);
        program.kill();
        program.waitForFinished();
    }
};

QTEST_GUILESS_MAIN(TestProgramCopies)
#include "test_programcopies.moc"
