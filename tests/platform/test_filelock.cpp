// The lock beside a document file when what is there is no lock a running
// program made: empty or junk (a power cut right after it was made), naming no
// process, a folder, a symbolic link. None of them may block the file for ever,
// none is written through, and only a real holder is named.

#include "filelock.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray ContentsOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// Sets the modification time of path (not of what a link points to) secondsAgo back.
void Age(const QString& path, int secondsAgo) {
    timespec times[2];
    ::clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= secondsAgo;
    times[1] = times[0];
    QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW), 0);
}

QByteArray OwnLockStart() {
    return QByteArray::number(QCoreApplication::applicationPid()) + '\n';
}

} // namespace

class TestFileLock : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString Document() {
        const QString path = m_dir.filePath(u"Retire.tvp"_s);
        WriteFile(path, "portfolio");
        return path;
    }
    QString LockOf(const QString& path) { return QFileInfo(path).dir().filePath(u".Retire.tvp.lock"_s); }

private slots:
    void cleanup() {
        const QString lock = m_dir.filePath(u".Retire.tvp.lock"_s);
        QFile::remove(lock);
        QDir(lock).removeRecursively();
    }

    void unreadableLockIsTakenOver_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("junk") << "\x7f\x45garbage\x00\x01"_ba;
        QTest::newRow("process 0") << "0\ntavinel\n"_ba + QSysInfo::machineHostName().toUtf8() + '\n';
        QTest::newRow("negative process") << "-1\ntavinel\n"_ba;
        QTest::newRow("no process named") << "\ntavinel\n"_ba;
    }
    void unreadableLockIsTakenOver() {
        QFETCH(QByteArray, contents);
        const QString path = Document();
        WriteFile(LockOf(path), contents);
        Age(LockOf(path), 60);
        CFileLock::Result result = CFileLock::HeldByOther;
        CFileLock::Holder holder;
        std::shared_ptr<CFileLock> lock = CFileLock::Acquire(path, &result, &holder);
        QCOMPARE(result, CFileLock::Locked);
        QVERIFY(lock);
        QVERIFY(ContentsOf(LockOf(path)).startsWith(OwnLockStart()));
        lock.reset();
        QVERIFY(!QFileInfo::exists(LockOf(path)));
    }

    // Another copy may be writing what it has just made: the lock is waited for
    // until it is 5 s old, then taken over.
    void youngEmptyLockIsWaitedFor() {
        const QString path = Document();
        WriteFile(LockOf(path), QByteArray());
        Age(LockOf(path), 3);
        const QDateTime made = QFileInfo(LockOf(path)).lastModified();
        CFileLock::Result result = CFileLock::HeldByOther;
        CFileLock::Holder holder;
        std::shared_ptr<CFileLock> lock = CFileLock::Acquire(path, &result, &holder);
        QCOMPARE(result, CFileLock::Locked);
        QVERIFY(QDateTime::currentDateTime() >= made.addSecs(5));
        QVERIFY(ContentsOf(LockOf(path)).startsWith(OwnLockStart()));
    }

    // An unreadable lock a live process still holds open and locked (a copy
    // stopped half way through writing it) stays; the question names nobody.
    void unreadableLockHeldOpenIsNotTaken() {
        const QString path = Document();
        WriteFile(LockOf(path), QByteArray());
        Age(LockOf(path), 60);
        const int fd = ::open(QFile::encodeName(LockOf(path)).constData(), O_RDONLY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        QCOMPARE(::flock(fd, LOCK_EX | LOCK_NB), 0);
        CFileLock::Result result = CFileLock::Locked;
        CFileLock::Holder holder;
        std::shared_ptr<CFileLock> lock = CFileLock::Acquire(path, &result, &holder);
        ::close(fd);
        QCOMPARE(result, CFileLock::HeldByOther);
        QVERIFY(!lock);
        QCOMPARE(holder.Describe(), u"another program"_s);
        QCOMPARE(ContentsOf(LockOf(path)), QByteArray());
    }

    void symlinkIsNeverWrittenThrough_data() {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("to a file") << false;
        QTest::newRow("dangling") << true;
    }
    void symlinkIsNeverWrittenThrough() {
        QFETCH(bool, dangling);
        const QString path = Document();
        const QString target = m_dir.filePath(dangling ? u"nothing-here"_s : u"victim.txt"_s);
        if (!dangling)
            WriteFile(target, "keep me");
        QVERIFY(QFile::link(target, LockOf(path)));
        CFileLock::Result result = CFileLock::HeldByOther;
        CFileLock::Holder holder;
        std::shared_ptr<CFileLock> lock = CFileLock::Acquire(path, &result, &holder);
        QCOMPARE(result, CFileLock::Locked);
        QVERIFY(!QFileInfo(LockOf(path)).isSymLink());
        QVERIFY(ContentsOf(LockOf(path)).startsWith(OwnLockStart()));
        if (dangling)
            QVERIFY(!QFileInfo::exists(target));
        else
            QCOMPARE(ContentsOf(target), "keep me"_ba);
    }

    // A folder by the lock's name blocks nothing: taken when empty, else the
    // file is used without a lock, as in a folder where none can be made.
    void folderInTheLocksPlace_data() {
        QTest::addColumn<bool>("empty");
        QTest::addColumn<int>("expected");
        QTest::newRow("empty") << true << int(CFileLock::Locked);
        QTest::newRow("with a file in it") << false << int(CFileLock::NoLock);
    }
    void folderInTheLocksPlace() {
        QFETCH(bool, empty);
        QFETCH(int, expected);
        const QString path = Document();
        QVERIFY(QDir().mkdir(LockOf(path)));
        if (!empty)
            WriteFile(LockOf(path) + u"/inside"_s, "x");
        CFileLock::Result result = CFileLock::HeldByOther;
        CFileLock::Holder holder;
        std::shared_ptr<CFileLock> lock = CFileLock::Acquire(path, &result, &holder);
        QCOMPARE(int(result), expected);
        if (!empty)
            QCOMPARE(ContentsOf(LockOf(path) + u"/inside"_s), "x"_ba);
    }

    // A running program's lock stays, and names it.
    void liveHolderIsNamed() {
        const QString path = Document();
        QProcess holderProcess;
        holderProcess.start(u"sleep"_s, {u"60"_s});
        QVERIFY(holderProcess.waitForStarted());
        const qint64 pid = holderProcess.processId();
        const QByteArray contents =
            QByteArray::number(pid) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + '\n';
        WriteFile(LockOf(path), contents);
        Age(LockOf(path), 60);
        CFileLock::Result result = CFileLock::Locked;
        CFileLock::Holder holder;
        std::shared_ptr<CFileLock> lock = CFileLock::Acquire(path, &result, &holder);
        holderProcess.kill();
        holderProcess.waitForFinished();
        QCOMPARE(result, CFileLock::HeldByOther);
        QCOMPARE(holder.Describe(), u"sleep (process %1 on %2)"_s.arg(pid).arg(QSysInfo::machineHostName()));
        QCOMPARE(ContentsOf(LockOf(path)), contents);
    }
};

QTEST_GUILESS_MAIN(TestFileLock)
#include "test_filelock.moc"
