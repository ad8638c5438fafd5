#include "filelock.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <QThread>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// The locks this program holds, by the file's canonical path.
QHash<QString, std::weak_ptr<CFileLock>>& HeldLocks() {
    static QHash<QString, std::weak_ptr<CFileLock>> held;
    return held;
}

QString KeyOf(const QString& path) {
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

// A lock another copy writes is readable within moments of being made.
constexpr qint64 kUnreadableLockWaitMs = 5000;

// What stands where the lock file goes, before it is taken.
enum class LockPlace {
    Clear,    // nothing, a readable lock, or one removed: the lock can be tried
    HeldOpen, // an unreadable lock some live process holds locked: not ours to take
    NotALock, // a folder with something in it: no lock can be made there
};

// A lock whose first line names a process (a number above 0).
bool NamesAProcess(const QString& lockName) {
    QLockFile probe(lockName);
    qint64 pid = 0;
    QString host;
    QString program;
    return probe.getLockInfo(&pid, &host, &program) && pid > 0;
}

// Removes the unreadable regular file at name unless a live process holds it
// locked (a copy holds its lock file locked from the moment it makes it).
LockPlace RemoveUnreadableLock(const QByteArray& name, const struct stat& seen) {
    const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return LockPlace::Clear; // gone meanwhile
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || st.st_dev != seen.st_dev || st.st_ino != seen.st_ino)
        return LockPlace::Clear; // replaced meanwhile: tried as it is now
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? LockPlace::HeldOpen : LockPlace::Clear;
    struct stat now {};
    if (::lstat(name.constData(), &now) == 0 && now.st_dev == st.st_dev && now.st_ino == st.st_ino)
        ::unlink(name.constData());
    return LockPlace::Clear;
}

// Clears what cannot be a live copy's lock from the lock's place.
LockPlace ClearUnreadableLock(const QString& lockName) {
    const QByteArray name = QFile::encodeName(lockName);
    const qint64 deadline = QDateTime::currentMSecsSinceEpoch() + kUnreadableLockWaitMs;
    for (;;) {
        struct stat st {};
        if (::lstat(name.constData(), &st) != 0)
            return LockPlace::Clear;
        if (S_ISLNK(st.st_mode)) {
            // No copy makes a link: it goes, and what it points to stays as it is.
            ::unlink(name.constData());
            return LockPlace::Clear;
        }
        if (S_ISDIR(st.st_mode))
            return ::rmdir(name.constData()) == 0 || errno == ENOENT ? LockPlace::Clear : LockPlace::NotALock;
        if (!S_ISREG(st.st_mode))
            return LockPlace::NotALock;
        if (NamesAProcess(lockName))
            return LockPlace::Clear; // QLockFile knows whether its process runs
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const qint64 made = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
        if (now - made < kUnreadableLockWaitMs && now < deadline) {
            QThread::msleep(50);
            continue;
        }
        return RemoveUnreadableLock(name, st);
    }
}

} // namespace
} // namespace platform

QString CFileLock::Holder::Describe() const {
    const QString program = m_strProgram.isEmpty() ? QStringLiteral("another program") : m_strProgram;
    if (m_nPid <= 0)
        return program;
    if (m_strHost.isEmpty())
        return QStringLiteral("%1 (process %2)").arg(program).arg(m_nPid);
    return QStringLiteral("%1 (process %2 on %3)").arg(program).arg(m_nPid).arg(m_strHost);
}

QString CFileLock::LockFileName(const QString& path) {
    const QFileInfo info(platform::KeyOf(path));
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

CFileLock::CFileLock(const QString& key, std::unique_ptr<QLockFile> lock)
    : m_strKey(key), m_pLock(std::move(lock)) {}

CFileLock::~CFileLock() {
    platform::HeldLocks().remove(m_strKey);
    m_pLock->unlock();
}

std::shared_ptr<CFileLock> CFileLock::Acquire(const QString& path, Result* result, Holder* holder) {
    const QString key = platform::KeyOf(path);
    if (std::shared_ptr<CFileLock> held = platform::HeldLocks().value(key).lock()) {
        *result = Locked;
        return held;
    }
    const QString lockName = LockFileName(path);
    const platform::LockPlace place = platform::ClearUnreadableLock(lockName);
    if (place == platform::LockPlace::NotALock) {
        *result = NoLock;
        return nullptr;
    }
    auto lock = std::make_unique<QLockFile>(lockName);
    // Only a dead holder makes a lock stale, however long a window stays open.
    lock->setStaleLockTime(0);
    if (place == platform::LockPlace::Clear && lock->tryLock(0)) {
        auto made = std::shared_ptr<CFileLock>(new CFileLock(key, std::move(lock)));
        platform::HeldLocks().insert(key, made);
        *result = Locked;
        return made;
    }
    if (place == platform::LockPlace::Clear && lock->error() != QLockFile::LockFailedError) {
        *result = NoLock;
        return nullptr;
    }
    *result = HeldByOther;
    if (holder) {
        qint64 pid = 0;
        QString host;
        QString program;
        // Only a lock that names its process names a holder.
        if (lock->getLockInfo(&pid, &host, &program) && pid > 0)
            *holder = Holder{pid, host, program};
        else
            *holder = Holder{};
    }
    return nullptr;
}
