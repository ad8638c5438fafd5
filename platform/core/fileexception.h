#pragma once
// The platform's file error: a cause and the file it concerns, with the
// framework's standard message for each cause.

#include <QString>

class CFileException {
public:
    enum Cause {
        none,
        genericException, // "An unknown error occurred while accessing %1."
        fileNotFound,     // "%1 was not found."
        badPath,          // "%1 contains an invalid path."
        accessDenied,     // "Access to %1 was denied."
        sharingViolation, // "A sharing violation occurred while accessing %1."
        diskFull,         // "Destination disk drive is full."
        endOfFile,        // "Unexpected file format." (the archive's end-of-file error)
        readError,        // "An unexpected error occurred while reading %1."
        writeError,       // "An unexpected error occurred while writing %1."
        notAFile,         // a device, pipe or socket where a file was expected
    };

    CFileException(Cause cause = genericException, const QString& fileName = QString())
        : m_cause(cause), m_strFileName(fileName) {}

    Cause m_cause;
    QString m_strFileName;

    // The framework's message for the cause, with the file name filled in.
    QString GetErrorMessage() const;

    // The cause that fits an errno value of a failed open, read or write.
    static Cause CauseFromErrno(int err, bool writing);
};
