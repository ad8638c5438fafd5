#pragma once
// The lock a program holds on a document file while a window shows it: a lock
// file beside it (".Name.tvp.lock", QLockFile), so a second copy of the program,
// in another session, learns who holds the file. Inside one program the windows
// on one file share one lock. A lock left by a process that no longer runs on
// this host is taken over, and so is one that names no process (empty or junk,
// as a power cut right after it was made leaves it; a symbolic link, which is
// never written through; an empty folder), unless it is younger than 5 s and may
// still be being written: that one is waited for.

#include <QString>

#include <memory>

class QLockFile;

class CFileLock {
public:
    enum Result {
        Locked,      // this program holds the file now
        HeldByOther, // another running program does
        NoLock,      // no lock can be made there (a read-only folder): none is kept
    };
    // Who holds a lock, as its lock file tells.
    struct Holder {
        qint64 m_nPid = 0;
        QString m_strHost;
        QString m_strProgram;
        // "tavinel (process 1234 on host)"; "another program" when the lock names none.
        QString Describe() const;
    };

    // The lock of the file at path for this program: shared with the windows that
    // hold it already, else taken now. Null unless result is Locked.
    static std::shared_ptr<CFileLock> Acquire(const QString& path, Result* result, Holder* holder);
    // The lock file beside path.
    static QString LockFileName(const QString& path);

    ~CFileLock();
    CFileLock(const CFileLock&) = delete;
    CFileLock& operator=(const CFileLock&) = delete;

private:
    CFileLock(const QString& key, std::unique_ptr<QLockFile> lock);

    QString m_strKey;
    std::unique_ptr<QLockFile> m_pLock;
};
