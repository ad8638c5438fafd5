#include "filestamp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace platform {
namespace {

CFileStamp FromStat(const struct stat& st) {
    CFileStamp s;
    s.m_bValid = true;
    s.m_nDevice = quint64(st.st_dev);
    s.m_nInode = quint64(st.st_ino);
    s.m_nSize = qint64(st.st_size);
    s.m_nModifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return s;
}

} // namespace
} // namespace platform

CFileStamp CFileStamp::Of(const QString& path) {
    struct stat st {};
    const QByteArray native = QFile::encodeName(path);
    if (path.isEmpty() || native.contains('\0') || ::stat(native.constData(), &st) != 0)
        return {};
    return platform::FromStat(st);
}

CFileStamp CFileStamp::OfDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return platform::FromStat(st);
}

bool IsSameFile(const QString& a, const QString& b) {
    const CFileStamp sa = CFileStamp::Of(a);
    const CFileStamp sb = CFileStamp::Of(b);
    if (sa.m_bValid && sb.m_bValid)
        return sa.SameFile(sb);
    if (a.isEmpty() || b.isEmpty())
        return false;
    return QDir::cleanPath(QFileInfo(a).absoluteFilePath()) ==
           QDir::cleanPath(QFileInfo(b).absoluteFilePath());
}
