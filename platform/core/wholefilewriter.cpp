/*
 * Replaces a file as a whole by writing a temporary file in the same folder and renaming it over
 * the target. The constructor checks the path, clears leftovers and opens the temporary file;
 * Write may then be called repeatedly, and Commit puts the result in place. Until Commit renames,
 * the target keeps its old content. A failed system call on the open file goes through Fail, which
 * removes the temporary file and throws.
 */
#include "wholefilewriter.h"

#include "fileexception.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {
namespace {

// ".Name.tvp.saving-<pid>" beside the file, so a save killed half way is known by
// name and its writer can be asked after.
QString savingPrefix(const QFileInfo& target) {
    return QStringLiteral(".") + target.fileName() + QStringLiteral(".saving-");
}

bool processRuns(qint64 pid) {
    // Signal 0 sends nothing and only asks whether the process exists. An error other than ESRCH,
    // such as EPERM for another user's process, still means that it runs. Zero and negative
    // numbers would address process groups.
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno != ESRCH);
}

} // namespace
} // namespace platform

void CWholeFileWriter::RemoveStaleSaves(const QFileInfo& target) {
    const QString prefix = platform::savingPrefix(target);
    const QDir dir = target.absoluteDir();
    const QStringList names =
        dir.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System | QDir::NoSymLinks);
    const qint64 self = QCoreApplication::applicationPid();
    for (const QString& name : names) {
        bool ok = false;
        const qint64 pid = QStringView(name).mid(prefix.size()).toLongLong(&ok);
        // Turning the number back into text rejects names such as "012", which parse but are never
        // written by a save.
        if (!ok || pid <= 0 || QString::number(pid) != name.mid(prefix.size()))
            continue; // not a name a save gives
        // A leftover with this process's own number would make the O_EXCL open in the constructor
        // fail.
        if (pid == self || !platform::processRuns(pid))
            QFile::remove(dir.filePath(name));
    }
}

CWholeFileWriter::CWholeFileWriter(const QString& path) : m_strPath(path) {
    if (path.isEmpty() || QFile::encodeName(path).contains('\0'))
        throw CFileException(CFileException::badPath, path);
    const QFileInfo info(path);
    if (info.isDir())
        throw CFileException(CFileException::accessDenied, path);
    const QFileInfo dir(info.absolutePath());
    if (!dir.exists())
        throw CFileException(CFileException::fileNotFound, path);
    if (!dir.isDir())
        throw CFileException(CFileException::badPath, path);

    // A link stays a link: its target is replaced.
    const QFileInfo target(info.isSymLink() && info.exists() ? info.canonicalFilePath()
                                                             : info.absoluteFilePath());
    m_final = QFile::encodeName(target.absoluteFilePath());
    struct stat old {};
    const bool exists = ::stat(m_final.constData(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode))
        throw CFileException(CFileException::notAFile, path);
    // A read-only file stays as it is, though its folder would let a rename replace it.
    if (exists && ::access(m_final.constData(), W_OK) != 0)
        throw CFileException(CFileException::CauseFromErrno(errno, true), path);

    RemoveStaleSaves(target);
    m_temp = QFile::encodeName(target.absolutePath() + u'/' + platform::savingPrefix(target) +
                               QString::number(QCoreApplication::applicationPid()));
    m_fd = ::open(m_temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (m_fd < 0)
        throw CFileException(CFileException::CauseFromErrno(errno, true), path);
    // The rename puts a new file in place of the old one, so the old permissions are copied; open
    // alone would leave those the umask allows.
    if (exists && ::fchmod(m_fd, old.st_mode & 07777) != 0)
        Fail(errno);
}

// The descriptor is still open only when Commit was not reached or not called, and the unfinished
// save is then dropped.
CWholeFileWriter::~CWholeFileWriter() {
    if (m_fd >= 0) {
        ::close(m_fd);
        ::unlink(m_temp.constData());
    }
}

// Takes the error as a value because close and unlink may change errno. It cleans up itself, since
// a throw from the constructor runs no destructor.
void CWholeFileWriter::Fail(int error) {
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    ::unlink(m_temp.constData());
    throw CFileException(CFileException::CauseFromErrno(error, true), m_strPath);
}

void CWholeFileWriter::Write(const char* bytes, qsizetype size) {
    if (m_fd < 0)
        throw CFileException(CFileException::genericException, m_strPath);
    qsizetype done = 0;
    while (done < size) {
        // write may take fewer bytes than asked, so the loop goes on from done.
        const ssize_t n = ::write(m_fd, bytes + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A result of 0 is treated as a full disk, otherwise the loop might never end.
        if (n <= 0)
            Fail(n < 0 ? errno : ENOSPC);
        done += qsizetype(n);
    }
}

void CWholeFileWriter::Commit() {
    if (m_fd < 0)
        throw CFileException(CFileException::genericException, m_strPath);
    // On the disk before the rename, so a crash leaves the old file or the whole new one.
    if (::fsync(m_fd) != 0)
        Fail(errno);
    const int closing = m_fd;
    // Given up before close, so that neither Fail nor the destructor closes it again. Later calls
    // of Write or Commit throw.
    m_fd = -1;
    if (::close(closing) != 0)
        Fail(errno);
    if (::rename(m_temp.constData(), m_final.constData()) != 0)
        Fail(errno);
}
