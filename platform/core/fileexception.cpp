#include "fileexception.h"

#include <cerrno>

QString CFileException::GetErrorMessage() const {
    const QString& f = m_strFileName;
    switch (m_cause) {
    case none:
    case genericException:
        return QStringLiteral("An unknown error occurred while accessing %1.").arg(f);
    case fileNotFound:
        return QStringLiteral("%1 was not found.").arg(f);
    case badPath:
        return QStringLiteral("%1 contains an invalid path.").arg(f);
    case accessDenied:
        return QStringLiteral("Access to %1 was denied.").arg(f);
    case sharingViolation:
        return QStringLiteral("A sharing violation occurred while accessing %1.").arg(f);
    case diskFull:
        return QStringLiteral("Destination disk drive is full.");
    case endOfFile:
        return QStringLiteral("Unexpected file format.");
    case readError:
        return QStringLiteral("An unexpected error occurred while reading %1.").arg(f);
    case writeError:
        return QStringLiteral("An unexpected error occurred while writing %1.").arg(f);
    case notAFile:
        return QStringLiteral("%1 cannot be opened: it is a device or a pipe, not a file.").arg(f);
    }
    return QStringLiteral("An unknown error occurred while accessing %1.").arg(f);
}

CFileException::Cause CFileException::CauseFromErrno(int err, bool writing) {
    switch (err) {
    case ENOENT:
        return fileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return badPath;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
        return accessDenied;
    case ETXTBSY:
    case EBUSY:
        return sharingViolation;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return diskFull;
    default:
        return writing ? writeError : readError;
    }
}
