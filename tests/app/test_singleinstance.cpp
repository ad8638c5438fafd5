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

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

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
