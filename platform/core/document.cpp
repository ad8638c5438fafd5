#include "document.h"

#include "prompt.h"

#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#include <cerrno>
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
    m_bSaveFailureReported = false;
    SetPathName(path);
    return true;
}

bool CDocument::ReadFromFile(const QString& path) {
    try {
        const QByteArray bytes = ReadWholeFile(path);
        if (!bytes.isEmpty())
            ReadDocument(bytes, path);
    } catch (const CFileException& e) {
        ReportFileException(e);
        return false;
    }
    return true;
}

void CDocument::OnCloseDocument() {
    const QList<IView*> views = m_views;
    for (IView* v : views)
        v->OnDocumentClosing();
    m_views.clear();
}

void CDocument::ReadDocument(const QByteArray&, const QString&) {}

QByteArray CDocument::ReadWholeFile(const QString& path) {
    const QByteArray native = QFile::encodeName(path);
    if (path.isEmpty() || native.contains('\0'))
        throw CFileException(CFileException::badPath, path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw CFileException(CFileException::CauseFromErrno(errno, false), path);
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};

    struct stat st {};
    if (::fstat(fd, &st) != 0)
        throw CFileException(CFileException::CauseFromErrno(errno, false), path);
    if (S_ISDIR(st.st_mode))
        throw CFileException(CFileException::accessDenied, path);

    // The size of the file on disk, not a number read from it, sizes the buffer;
    // files that grow meanwhile or report no size are read on in steps.
    QByteArray bytes(S_ISREG(st.st_mode) ? qsizetype(st.st_size) : 0, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size())
            bytes.resize(done + 65536);
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw CFileException(CFileException::CauseFromErrno(errno, false), path);
        }
        if (n == 0)
            break;
        done += qsizetype(n);
    }
    bytes.truncate(done);
    return bytes;
}

namespace {

// QSaveFile reports only a category; the errno of the failing call tells the cause.
CFileException::Cause saveCause(const QSaveFile& file, int err) {
    if (err != 0) {
        const CFileException::Cause c = CFileException::CauseFromErrno(err, true);
        if (c != CFileException::writeError)
            return c;
    }
    switch (file.error()) {
    case QFileDevice::ResourceError:
        return CFileException::diskFull;
    case QFileDevice::OpenError:
    case QFileDevice::PermissionsError:
        return CFileException::accessDenied;
    default:
        return CFileException::writeError;
    }
}

} // namespace

void CDocument::WriteWholeFile(const QString& path, const QByteArray& bytes) {
    if (path.isEmpty())
        throw CFileException(CFileException::badPath, path);
    const QFileInfo info(path);
    if (info.isDir())
        throw CFileException(CFileException::accessDenied, path);
    const QFileInfo dir(info.absolutePath());
    if (!dir.exists())
        throw CFileException(CFileException::fileNotFound, path);
    if (!dir.isDir())
        throw CFileException(CFileException::badPath, path);

    QSaveFile file(path);
    errno = 0;
    // Unbuffered: a write error that only showed in the final flush would not stop
    // QSaveFile from committing a cut file.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        throw CFileException(saveCause(file, errno), path);
    qint64 done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        if (n <= 0) {
            const int err = errno;
            file.cancelWriting();
            throw CFileException(saveCause(file, err), path);
        }
        done += n;
    }
    if (file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        throw CFileException(saveCause(file, 0), path);
    }
    errno = 0;
    if (!file.commit())
        throw CFileException(saveCause(file, errno), path);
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
    try {
        WriteWholeFile(path, bytes);
    } catch (const CFileException& e) {
        ReportSaveFailure(e);
        return false;
    }
    ClearSaveFailure();
    return true;
}
