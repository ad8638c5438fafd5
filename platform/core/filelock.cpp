#include "filelock.h"

#include <QFileInfo>
#include <QHash>
#include <QLockFile>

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

} // namespace

QString CFileLock::Holder::Describe() const {
    const QString program = m_strProgram.isEmpty() ? QStringLiteral("another program") : m_strProgram;
    if (m_strHost.isEmpty())
        return QStringLiteral("%1 (process %2)").arg(program).arg(m_nPid);
    return QStringLiteral("%1 (process %2 on %3)").arg(program).arg(m_nPid).arg(m_strHost);
}

QString CFileLock::LockFileName(const QString& path) {
    const QFileInfo info(KeyOf(path));
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".lock");
}

CFileLock::CFileLock(const QString& key, std::unique_ptr<QLockFile> lock)
    : m_strKey(key), m_pLock(std::move(lock)) {}

CFileLock::~CFileLock() {
    HeldLocks().remove(m_strKey);
    m_pLock->unlock();
}

std::shared_ptr<CFileLock> CFileLock::Acquire(const QString& path, Result* result, Holder* holder) {
    const QString key = KeyOf(path);
    if (std::shared_ptr<CFileLock> held = HeldLocks().value(key).lock()) {
        *result = Locked;
        return held;
    }
    auto lock = std::make_unique<QLockFile>(LockFileName(path));
    // Only a dead holder makes a lock stale, however long a window stays open.
    lock->setStaleLockTime(0);
    if (lock->tryLock(0)) {
        auto made = std::shared_ptr<CFileLock>(new CFileLock(key, std::move(lock)));
        HeldLocks().insert(key, made);
        *result = Locked;
        return made;
    }
    if (lock->error() != QLockFile::LockFailedError) {
        *result = NoLock;
        return nullptr;
    }
    *result = HeldByOther;
    if (holder) {
        qint64 pid = 0;
        QString host;
        QString program;
        lock->getLockInfo(&pid, &host, &program);
        *holder = Holder{pid, host, program};
    }
    return nullptr;
}
