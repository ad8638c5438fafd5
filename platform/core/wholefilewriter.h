#pragma once
// A whole file written beside the one it replaces and put in its place only once
// complete: ".Name.saving-<pid>" in the same folder, flushed to the disk, then
// renamed over it. The bytes may come in pieces as they are made, so a large
// document is written while its later parts are still being stored. A writer
// that ends without Commit removes its file: the old one stays as it was.

#include <QByteArray>
#include <QString>

class QFileInfo;

class CWholeFileWriter {
public:
    // Checks the path and opens the new file beside it; throws CFileException with the cause.
    explicit CWholeFileWriter(const QString& path);
    ~CWholeFileWriter();
    CWholeFileWriter(const CWholeFileWriter&) = delete;
    CWholeFileWriter& operator=(const CWholeFileWriter&) = delete;

    // Appends bytes; throws CFileException (a full disk, an I/O error).
    void Write(const char* bytes, qsizetype size);
    // Flushes the file to the disk and puts it in place of the old one; throws CFileException.
    void Commit();

    // Removes what saves of target left behind: the temporary files of this process
    // (no save of its own runs now) and of processes that ended.
    static void RemoveStaleSaves(const QFileInfo& target);

private:
    [[noreturn]] void Fail(int error);

    QString m_strPath;
    QByteArray m_temp;  // the new file's name
    QByteArray m_final; // the name it takes
    int m_fd = -1;
};
