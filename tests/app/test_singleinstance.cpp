// A second copy brings the first to the front and ends with exit code 1.

#include "singleinstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QMainWindow>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <QUuid>

#include <QTemporaryDir>

#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// The environment variable name set to value (unset when null) while it lives.
class CEnvSetting {
public:
    CEnvSetting(const char* name, const QByteArray& value) : m_name(name), m_old(qgetenv(name)) {
        m_bHad = qEnvironmentVariableIsSet(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    ~CEnvSetting() {
        if (m_bHad)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    const char* m_name;
    QByteArray m_old;
    bool m_bHad = false;
};

constexpr uid_t kNobody = 65534;

// Another user (nobody) listening on path: in folder made by that user when
// makeFolder, else bound as this user and listening as nobody. It takes one
// connection, counts the bytes it is sent and writes the count to the pipe.
struct CSquatter {
    pid_t pid = -1;
    int result = -1;

    bool Start(const QString& path, const QString& makeFolder) {
        int ready[2];
        int counted[2];
        if (::pipe(ready) != 0 || ::pipe(counted) != 0)
            return false;
        const QByteArray socketPath = QFile::encodeName(path);
        const QByteArray folder = QFile::encodeName(makeFolder);
        pid = ::fork();
        if (pid == 0) {
            ::close(ready[0]);
            ::close(counted[0]);
            sockaddr_un addr{};
            addr.sun_family = AF_UNIX;
            qstrncpy(addr.sun_path, socketPath.constData(), sizeof addr.sun_path);
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (!folder.isEmpty()) {
                if (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0 ||
                    ::mkdir(folder.constData(), 0777) != 0 || ::chmod(folder.constData(), 0777) != 0)
                    ::_exit(3);
            }
            if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0)
                ::_exit(4);
            if (folder.isEmpty() && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(5);
            if (::listen(fd, 4) != 0)
                ::_exit(6);
            ::write(ready[1], "r", 1);
            const int client = ::accept(fd, nullptr, nullptr);
            long total = 0;
            char buf[4096];
            for (ssize_t n; client >= 0 && (n = ::read(client, buf, sizeof buf)) > 0;)
                total += n;
            ::write(counted[1], &total, sizeof total);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(counted[1]);
        result = counted[0];
        char c = 0;
        const bool ok = ::read(ready[0], &c, 1) == 1;
        ::close(ready[0]);
        return ok;
    }
    // The bytes it was sent; the test knocks once itself so the squatter ends.
    long Finish(const QString& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        qstrncpy(addr.sun_path, QFile::encodeName(path).constData(), sizeof addr.sun_path);
        ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        ::close(fd);
        long total = -1;
        pollfd p{result, POLLIN, 0};
        if (::poll(&p, 1, 30000) == 1 && ::read(result, &total, sizeof total) != sizeof total)
            total = -1;
        ::close(result);
        ::kill(pid, SIGKILL);
        ::waitpid(pid, nullptr, 0);
        return total;
    }
};

} // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT

    static QString Probe() {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/tavinel_instance_probe");
    }
    static QString UniqueName() {
        return QStringLiteral("tavinel-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }
    static int RunProbe(const QString& name, const QStringList& files = {}) {
        QProcess probe;
        probe.start(Probe(), QStringList{name} + files);
        if (!probe.waitForStarted(30000))
            return -1;
        // The first copy answers from this process's event loop.
        QDeadlineTimer deadline(30000);
        while (probe.state() != QProcess::NotRunning && !deadline.hasExpired())
            QTest::qWait(10);
        if (probe.state() != QProcess::NotRunning)
            return -3;
        return probe.exitStatus() == QProcess::NormalExit ? probe.exitCode() : -2;
    }

private slots:
    void secondStartRaisesTheMinimisedFirstAndEnds() {
        const QString name = UniqueName();
        CSingleInstance first(name);
        QVERIFY(first.Start());
        QMainWindow window;
        window.resize(300, 200);
        window.showMinimized();
        QVERIFY(window.isMinimized());
        connect(&first, &CSingleInstance::activationRequested, &window,
                [&window] { ActivateMainWindow(&window); });
        QSignalSpy asked(&first, &CSingleInstance::activationRequested);

        QCOMPARE(RunProbe(name), 1);
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 1, 30000);
        QVERIFY(!window.isMinimized());
        QVERIFY(window.isVisible());

        // Every further start does the same.
        QCOMPARE(RunProbe(name), 1);
        QTRY_COMPARE_WITH_TIMEOUT(asked.size(), 2, 30000);
    }

    void aloneTheProgramStarts() { QCOMPARE(RunProbe(UniqueName()), 0); }

    void secondStartHandsOverItsFiles() {
        // A double-click on portfolios while the program runs: the running copy opens them.
        const QString name = UniqueName();
        CSingleInstance first(name);
        QVERIFY(first.Start());
        QSignalSpy asked(&first, &CSingleInstance::activationRequested);
        QSignalSpy opened(&first, &CSingleInstance::openRequested);
        const QStringList files{u"/home/user/Tavinel/Retire.tvp"_s, u"/tmp/two\nlines -x;rm .tvp"_s,
                                u"/tmp/--help"_s, u"/tmp/\u00c9pargne \u20ac.tvp"_s};
        QCOMPARE(RunProbe(name, files), 1);
        QTRY_COMPARE_WITH_TIMEOUT(opened.size(), 4, 30000);
        QCOMPARE(asked.size(), 1);
        QStringList got;
        for (const QList<QVariant>& args : opened)
            got << args.at(0).toString();
        QCOMPARE(got, files);
    }

    void requestCarriesOnlyFullPaths_data() {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("activate");
        const auto open = [](const QByteArray& path) {
            QByteArray line("open ");
            line.append(path.toBase64());
            line.append('\n');
            return line;
        };
        QTest::newRow("activation alone") << QByteArray("activate\n") << QStringList() << true;
        QTest::newRow("a file") << QByteArray("activate\n").append(open("/a/B.tvp"))
                                << QStringList{u"/a/B.tvp"_s} << true;
        QTest::newRow("relative path dropped")
            << open("B.tvp").append(open("../x.tvp")) << QStringList() << false;
        QTest::newRow("empty path dropped") << QByteArray("open \n") << QStringList() << false;
        QTest::newRow("not base64") << QByteArray("open /etc/passwd\n") << QStringList() << false;
        QTest::newRow("zero byte in the name")
            << open(QByteArray("/a/B.tvp\0/etc", 14)) << QStringList() << false;
        QTest::newRow("unknown command")
            << QByteArray("run /bin/sh\nquit\n") + open("/c.tvp") << QStringList{u"/c.tvp"_s} << false;
        QTest::newRow("cut line") << QByteArray("activ") << QStringList() << false;
    }
    void requestCarriesOnlyFullPaths() {
        QFETCH(QByteArray, request);
        QFETCH(QStringList, files);
        QFETCH(bool, activate);
        bool asked = !activate;
        QCOMPARE(CSingleInstance::FilesOfRequest(request, &asked), files);
        QCOMPARE(asked, activate);
    }

    // The socket's folder: the runtime folder when it is the user's alone, else a
    // folder of the user's own in the temporary folder.
    void socketFolder_data() {
        QTest::addColumn<QString>("runtimeMode"); // "" for no XDG_RUNTIME_DIR
        QTest::addColumn<bool>("inRuntime");
        QTest::newRow("runtime folder") << u"700"_s << true;
        QTest::newRow("no runtime folder") << QString() << false;
        QTest::newRow("runtime folder others may enter") << u"755"_s << false;
    }
    void socketFolder() {
        QFETCH(QString, runtimeMode);
        QFETCH(bool, inRuntime);
        QTemporaryDir runtime;
        QTemporaryDir temp;
        QVERIFY(::chmod(QFile::encodeName(runtime.path()).constData(),
                        mode_t(runtimeMode.toInt(nullptr, 8))) == 0 ||
                runtimeMode.isEmpty());
        CEnvSetting xdg("XDG_RUNTIME_DIR",
                        runtimeMode.isEmpty() ? QByteArray() : QFile::encodeName(runtime.path()));
        CEnvSetting tmp("TMPDIR", QFile::encodeName(temp.path()));
        const QString folder = temp.path() + u"/tavinel-%1"_s.arg(::getuid());
        QString problem;
        const QString name = CSingleInstance::DefaultName(&problem);
        QCOMPARE(problem, QString());
        QCOMPARE(name, (inRuntime ? runtime.path() : folder) + u"/tavinel.socket"_s);
        if (!inRuntime) {
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
        }
        CSingleInstance first;
        QVERIFY(first.Start());
        QCOMPARE(first.Notice(), QString());
        QCOMPARE(RunProbe(name), 1);
    }

    // A link, or a folder others may write to, in the place of the temporary
    // folder's: not used; the program starts as the first copy and says so.
    void unsafeTempFolderIsNotUsed_data() {
        QTest::addColumn<bool>("link");
        QTest::newRow("link to a folder") << true;
        QTest::newRow("folder of the user's open to all") << false;
    }
    void unsafeTempFolderIsNotUsed() {
        QFETCH(bool, link);
        QTemporaryDir temp;
        CEnvSetting xdg("XDG_RUNTIME_DIR", QByteArray());
        CEnvSetting tmp("TMPDIR", QFile::encodeName(temp.path()));
        const QString folder = temp.path() + u"/tavinel-%1"_s.arg(::getuid());
        if (link) {
            QVERIFY(QDir(temp.path()).mkdir(u"elsewhere"_s));
            QVERIFY(QFile::link(temp.path() + u"/elsewhere"_s, folder));
            QString problem;
            QCOMPARE(CSingleInstance::DefaultName(&problem), QString());
            QCOMPARE(problem,
                     u"Tavinel runs on its own: %1 is not a folder of yours alone, so a second start "
                     "cannot find this copy."_s.arg(folder));
            CSingleInstance first;
            QVERIFY(first.Start());
            QCOMPARE(first.Notice(), problem);
            QVERIFY(QDir(temp.path() + u"/elsewhere"_s).isEmpty());
        } else {
            // Its own folder is put right.
            QVERIFY(QDir().mkdir(folder));
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0777), 0);
            QCOMPARE(CSingleInstance::DefaultName(), folder + u"/tavinel.socket"_s);
            struct stat st {};
            QCOMPARE(::lstat(QFile::encodeName(folder).constData(), &st), 0);
            QCOMPARE(st.st_mode & 07777, mode_t(0700));
        }
    }

    // Another user listening first gets nothing, and the program starts.
    void anotherUsersSocketGetsNothing_data() {
        QTest::addColumn<bool>("ownFolder");
        QTest::newRow("another user's folder in the temporary folder") << false;
        QTest::newRow("another user listening in the runtime folder") << true;
    }
    void anotherUsersSocketGetsNothing() {
        QFETCH(bool, ownFolder);
        if (::getuid() != 0)
            QSKIP("needs a second user: only root can run a listener as user nobody");
        QTemporaryDir runtime;
        QTemporaryDir temp;
        QCOMPARE(::chmod(QFile::encodeName(temp.path()).constData(), 01777), 0);
        CEnvSetting xdg("XDG_RUNTIME_DIR", ownFolder ? QFile::encodeName(runtime.path()) : QByteArray());
        CEnvSetting tmp("TMPDIR", QFile::encodeName(temp.path()));
        const QString folder = ownFolder ? runtime.path() : temp.path() + u"/tavinel-%1"_s.arg(::getuid());
        const QString socket = folder + u"/tavinel.socket"_s;
        CSquatter squatter;
        QVERIFY(squatter.Start(socket, ownFolder ? QString() : folder));

        CSingleInstance first;
        QVERIFY(first.Start({u"/home/user/Secret Plans.tvp"_s}));
        QVERIFY2(first.Notice().startsWith(u"Tavinel runs on its own: "_s), qPrintable(first.Notice()));
        QVERIFY2(first.Notice().contains(folder), qPrintable(first.Notice()));
        QCOMPARE(squatter.Finish(socket), 0L);
    }

    void socketLeftBehindIsTakenOver() {
        // A copy that died leaves its socket file with nobody listening on it.
        const QString name = UniqueName();
        const QByteArray path = QFile::encodeName(QDir::tempPath() + u'/' + name);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        qstrncpy(addr.sun_path, path.constData(), sizeof addr.sun_path);
        QCOMPARE(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
        ::close(fd);
        QVERIFY(QFile::exists(QFile::decodeName(path)));

        CSingleInstance next(name);
        QVERIFY(next.Start());
        QCOMPARE(RunProbe(name), 1);
    }
};

QTEST_MAIN(TestSingleInstance)
#include "test_singleinstance.moc"
