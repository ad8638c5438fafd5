#include "document.h"

#include "prompt.h"
#include "wholefilewriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

CDocument::~CDocument() = default;

void CDocument::SetPathName(const QString& path) {
    m_strPathName = path;
    // The title is the file name; documents with titles of their own override SetTitle.
    const qsizetype cut = std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\')));
    SetTitle(path.mid(cut + 1));
}

void CDocument::SetTitle(const QString& title) {
    m_strTitle = title;
}

void CDocument::AddView(IView* view) {
    if (view && !m_views.contains(view))
        m_views.append(view);
}

void CDocument::RemoveView(IView* view) {
    m_views.removeAll(view);
}

void CDocument::UpdateAllViews(IView* sender, long hint) {
    // A view may remove itself while being told; walk a copy.
    const QList<IView*> views = m_views;
    for (IView* v : views) {
        if (v != sender)
            v->OnUpdate(sender, hint);
    }
}

bool CDocument::OnNewDocument() {
    m_bSaveFailureReported = false;
    return true;
}

bool CDocument::OnOpenDocument(const QString& path) {
    if (!ReadFromFile(path))
        return false;
    RemoveStaleSaveFiles(path);
    m_bSaveFailureReported = false;
    SetPathName(path);
    return true;
}

bool CDocument::ReadFromFile(const QString& path) {
    try {
        CFileStamp stamp;
        ReadFileContent(path, &stamp);
        NoteFileStamp(path, stamp);
    } catch (const CFileException& e) {
        ReportFileException(e);
        return false;
    }
    m_bUnsaved = false;
    return true;
}

namespace platform {
namespace {

QString CleanPath(const QString& path) {
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

} // namespace
} // namespace platform

bool CDocument::LockFile(const QString& path) {
    CFileLock::Result result = CFileLock::NoLock;
    CFileLock::Holder holder;
    m_bLocking = true;
    m_strLockPath = platform::CleanPath(path);
    m_pLock = CFileLock::Acquire(path, &result, &holder);
    m_bReadOnly = false;
    if (result != CFileLock::HeldByOther)
        return true;
    if (!m_pPrompt ||
        m_pPrompt->MessageBox(LockedOpenQuestion(path, holder), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return false;
    m_bReadOnly = true;
    return true;
}

bool CDocument::FileChangedOnDisk(const QString& path) const {
    return m_stamp.m_bValid && platform::CleanPath(path) == m_strStampPath &&
           !(CFileStamp::Of(path) == m_stamp);
}

void CDocument::NoteFileStamp(const QString& path, const CFileStamp& stamp) {
    m_strStampPath = platform::CleanPath(path);
    m_stamp = stamp;
}

QString CDocument::ChangedOnDiskQuestion(const QString& path) {
    return QStringLiteral("%1 was changed by another program since this window read it.\n\n"
                          "Yes: reload the file; the changes made in this window since then are dropped.\n"
                          "No: keep this window's version and save it over the file; the other "
                          "program's changes are lost.")
        .arg(path);
}

QString CDocument::LockedOpenQuestion(const QString& path, const CFileLock::Holder& holder) {
    return QStringLiteral("%1 is in use by %2.\n\nOpen it read-only? Changes made in this window are "
                          "saved only once the other program has closed the file.")
        .arg(path, holder.Describe());
}

QString CDocument::LockedSaveMessage(const QString& path, const CFileLock::Holder& holder) {
    return LockedWriteMessage(path, holder) +
           QStringLiteral("\n\nYour changes stay in this window and are saved once the other program "
                          "has closed the file.");
}

QString CDocument::LockedWriteMessage(const QString& path, const CFileLock::Holder& holder) {
    return QStringLiteral("%1 is in use by %2, so this window cannot save it.").arg(path, holder.Describe());
}

CDocument::SaveCheck CDocument::CheckBeforeSave(const QString& path, QString* refusal) {
    if (!TakeWriteLock(path, refusal))
        return SaveCheck::Refused;
    if (m_bReloadPending)
        return SaveCheck::Reloaded; // the file's version replaces this one in a moment
    if (!FileChangedOnDisk(path))
        return SaveCheck::Write;
    // A file that is gone has nothing to lose: write it again.
    if (!CFileStamp::Of(path).m_bValid || !m_pPrompt)
        return SaveCheck::Write;
    if (m_pPrompt->MessageBox(ChangedOnDiskQuestion(path), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return SaveCheck::Write;
    if (refusal) {
        // Nothing of the write is in memory yet: the file's version can be taken now.
        if (ReloadFromFile(path))
            return SaveCheck::Reloaded;
        *refusal = QStringLiteral("%1 could not be read again.").arg(path);
        return SaveCheck::Refused;
    }
    // Read once the command that saves has finished with the record it changed.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return ReloadFromFile(path) ? SaveCheck::Reloaded : SaveCheck::Refused;
    m_bReloadPending = true;
    std::weak_ptr<int> alive = m_pAlive;
    QMetaObject::invokeMethod(
        app,
        [this, alive, path] {
            if (alive.expired())
                return;
            m_bReloadPending = false;
            if (!ReloadFromFile(path))
                m_bUnsaved = true;
        },
        Qt::QueuedConnection);
    return SaveCheck::Reloaded;
}

bool CDocument::TakeWriteLock(const QString& path, QString* refusal) {
    // A window's document holds the lock of the file it writes: read-only until
    // the other program lets go, and a new lock after Save As.
    if (m_bLocking && (m_bReadOnly || platform::CleanPath(path) != m_strLockPath)) {
        CFileLock::Result result = CFileLock::NoLock;
        CFileLock::Holder holder;
        std::shared_ptr<CFileLock> lock = CFileLock::Acquire(path, &result, &holder);
        if (result == CFileLock::HeldByOther) {
            if (refusal) {
                *refusal = LockedWriteMessage(path, holder);
                return false;
            }
            m_bUnsaved = true;
            if (!m_bSaveFailureReported && m_pPrompt)
                m_pPrompt->MessageBox(LockedSaveMessage(path, holder), MB_OK | MB_ICONEXCLAMATION);
            m_bSaveFailureReported = true;
            return false;
        }
        m_pLock = std::move(lock);
        m_strLockPath = platform::CleanPath(path);
        m_bReadOnly = false;
    }
    return true;
}

bool CDocument::ReloadFromFile(const QString& path) {
    if (!ReadFromFile(path))
        return false;
    UpdateAllViews(nullptr, IView::kHintReloaded);
    return true;
}

void CDocument::OnCloseDocument() {
    const QList<IView*> views = m_views;
    for (IView* v : views)
        v->OnDocumentClosing();
    m_views.clear();
    m_pLock.reset();
}

void CDocument::ReadDocument(const QByteArray&, const QString&) {}

CDocument::CReadableFile::CReadableFile(const QString& path, CFileStamp* stamp) {
    const QByteArray native = QFile::encodeName(path);
    if (path.isEmpty() || native.contains('\0'))
        throw CFileException(CFileException::badPath, path);
    // Without O_NONBLOCK the open of a named pipe waits for a writer that never comes.
    m_fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (m_fd < 0)
        throw CFileException(CFileException::CauseFromErrno(errno, false), path);
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) {
        const int err = errno;
        ::close(m_fd);
        throw CFileException(CFileException::CauseFromErrno(err, false), path);
    }
    // A device or pipe has no end to read to (/dev/zero would fill the memory).
    const CFileException::Cause refused = S_ISDIR(st.st_mode)    ? CFileException::accessDenied
                                          : !S_ISREG(st.st_mode) ? CFileException::notAFile
                                                                 : CFileException::none;
    if (refused != CFileException::none) {
        ::close(m_fd);
        throw CFileException(refused, path);
    }
    m_nSize = qint64(st.st_size);
    if (stamp)
        *stamp = CFileStamp::OfDescriptor(m_fd);
}

CDocument::CReadableFile::~CReadableFile() {
    ::close(m_fd);
}

void CDocument::ReadFileContent(const QString& path, CFileStamp* stamp) {
    const QByteArray bytes = ReadWholeFile(path, stamp);
    if (!bytes.isEmpty())
        ReadDocument(bytes, path);
}

QByteArray CDocument::ReadWholeFile(const QString& path, CFileStamp* stamp) {
    const CReadableFile file(path, stamp);
    const int fd = file.Descriptor();

    // The size of the file on disk, not a number read from it, sizes the buffer;
    // files that grow meanwhile are read on in steps. A full buffer is not grown
    // before a small read shows more to come: growing it first would keep the
    // whole file in a block rounded up to the next power of two.
    QByteArray bytes(qsizetype(file.Size()), Qt::Uninitialized);
    qsizetype done = 0;
    char probe[4096];
    for (;;) {
        const bool full = done == bytes.size();
        char* to = full ? probe : bytes.data() + done;
        const size_t room = full ? sizeof probe : size_t(bytes.size() - done);
        const ssize_t n = ::read(fd, to, room);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CFileException(CFileException::CauseFromErrno(errno, false), path);
        }
        if (n == 0)
            break;
        if (full) {
            bytes.resize(done + std::max<qsizetype>(qsizetype(n), 65536));
            std::memcpy(bytes.data() + done, probe, size_t(n));
        }
        done += qsizetype(n);
    }
    bytes.truncate(done);
    return bytes;
}

void CDocument::RemoveStaleSaveFiles(const QString& path) {
    const QFileInfo info(path);
    const QFileInfo target(info.isSymLink() ? info.canonicalFilePath() : info.absoluteFilePath());
    if (!target.fileName().isEmpty())
        CWholeFileWriter::RemoveStaleSaves(target);
}

void CDocument::WriteWholeFile(const QString& path, const QByteArray& bytes) {
    CWholeFileWriter file(path);
    file.Write(bytes.constData(), bytes.size());
    file.Commit();
}

void CDocument::ReportFileException(const CFileException& e) {
    if (m_pPrompt)
        m_pPrompt->MessageBox(e.GetErrorMessage(), MB_OK | MB_ICONEXCLAMATION);
}

void CDocument::ReportSaveFailure(const CFileException& e) {
    if (m_bSaveFailureReported)
        return;
    m_bSaveFailureReported = true;
    ReportFileException(e);
}

bool CDocument::SaveWholeFile(const QString& path, const QByteArray& bytes) {
    return SaveWholeFile(path,
                         [&bytes](CWholeFileWriter& file) { file.Write(bytes.constData(), bytes.size()); });
}

bool CDocument::SaveWholeFile(const QString& path, const std::function<void(CWholeFileWriter&)>& write,
                              const std::function<void()>& whileFlushing) {
    try {
        CWholeFileWriter file(path);
        write(file);
        if (whileFlushing) {
            std::exception_ptr failure;
            std::thread flush;
            try {
                flush = std::thread([&file, &failure] {
                    try {
                        file.Commit();
                    } catch (...) {
                        failure = std::current_exception();
                    }
                });
            } catch (const std::system_error&) {
                file.Commit(); // no thread to spare: flushed here first
            }
            try {
                whileFlushing();
            } catch (...) {
                if (flush.joinable())
                    flush.join();
                throw;
            }
            if (flush.joinable())
                flush.join();
            if (failure)
                std::rethrow_exception(failure);
        } else {
            file.Commit();
        }
    } catch (const CFileException& e) {
        m_bUnsaved = true;
        ReportSaveFailure(e);
        return false;
    }
    NoteWritten(path);
    return true;
}

void CDocument::NoteWritten(const QString& path) {
    NoteFileStamp(path, CFileStamp::Of(path));
    m_bUnsaved = false;
    ClearSaveFailure();
}
