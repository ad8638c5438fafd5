#pragma once
// The document base: a path, a title, the views that show it, open and close,
// and the file access every document of the program shares. No widgets here:
// the framework's windows implement IView.

#include "fileexception.h"
#include "filelock.h"
#include "filestamp.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

class CWholeFileWriter;
class IPrompt;

class IView {
public:
    // The hint of an update after the document's content was replaced (its file read
    // again, or an earlier content restored by another window): rows are rebuilt.
    static constexpr long kHintReloaded = 1;

    virtual ~IView() = default;
    // The document changed; hint says what (0: everything).
    virtual void OnUpdate(IView* sender, long hint) = 0;
    // The document is closing: the window that shows this view goes away.
    virtual void OnDocumentClosing() = 0;
};

class CDocument {
public:
    CDocument() = default;
    virtual ~CDocument();
    CDocument(const CDocument&) = delete;
    CDocument& operator=(const CDocument&) = delete;

    const QString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(const QString& path);
    const QString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(const QString& title);

    void AddView(IView* view);
    void RemoveView(IView* view);
    const QList<IView*>& GetViews() const { return m_views; }
    void UpdateAllViews(IView* sender, long hint = 0);

    // The prompt service through which the document reports file errors.
    void SetPrompt(IPrompt* prompt) { m_pPrompt = prompt; }
    IPrompt* GetPrompt() const { return m_pPrompt; }

    // Documents are never marked modified; kept for the framework's questions.
    bool IsModified() const { return false; }

    virtual bool OnNewDocument();
    // The framework's open: reads the file (a 0-byte file reads nothing) and hands
    // the bytes to ReadDocument. Failures are reported with the file message of the
    // cause and return false; on success the document takes the path (SetPathName).
    virtual bool OnOpenDocument(const QString& path);
    // Tells every view that the document closes.
    virtual void OnCloseDocument();

    // The lock of the file a window opens (the framework's open of a window): taken,
    // or shared with this program's other windows on it. When another running
    // program holds it the user is asked whether to open the file read-only; false
    // when the answer is no (the window is not opened).
    bool LockFile(const QString& path);
    // Opened read-only: another program held the file. Saves wait for its lock.
    bool IsReadOnly() const { return m_bReadOnly; }
    bool HoldsFileLock() const { return m_pLock != nullptr; }
    // A change is only in memory: the last save failed or was refused.
    bool HasUnsavedChanges() const { return m_bUnsaved; }
    // The user chose to drop what is only in memory.
    void ForgetUnsavedChanges() { m_bUnsaved = false; }
    // The file's state when this document last read or wrote it.
    const CFileStamp& GetFileStamp() const { return m_stamp; }
    // True when the file at path is not the one this document last read or wrote.
    bool FileChangedOnDisk(const QString& path) const;
    // Reads the file again and tells the views (kHintReloaded); false when it
    // could not be read (reported).
    virtual bool ReloadFromFile(const QString& path);

    // The question before a save over a file that changed on disk, and the
    // message of a save refused for another program's lock.
    static QString ChangedOnDiskQuestion(const QString& path);
    static QString LockedOpenQuestion(const QString& path, const CFileLock::Holder& holder);
    static QString LockedSaveMessage(const QString& path, const CFileLock::Holder& holder);
    // Its first sentence: why a write that keeps nothing in memory was refused.
    static QString LockedWriteMessage(const QString& path, const CFileLock::Holder& holder);

protected:
    // Loads the document from the bytes of a non-empty file; throws CFileException.
    virtual void ReadDocument(const QByteArray& bytes, const QString& path);

    // Reads the file and hands non-empty bytes to ReadDocument; a failure is reported
    // with the file message of its cause and returns false.
    bool ReadFromFile(const QString& path);
    // Reads the file at path as this document (ReadFromFile's step): by default its
    // whole bytes, when there are any, to ReadDocument. Throws CFileException.
    virtual void ReadFileContent(const QString& path, CFileStamp* stamp);
    // Reads a whole file; stamp, when given, gets the state of what was read.
    // Throws CFileException with the cause.
    static QByteArray ReadWholeFile(const QString& path, CFileStamp* stamp = nullptr);
    // A file opened to be read, refused as ReadWholeFile refuses it (no path, a
    // folder, a device or pipe) with CFileException; stamp gets its state.
    class CReadableFile {
    public:
        CReadableFile(const QString& path, CFileStamp* stamp);
        ~CReadableFile();
        CReadableFile(const CReadableFile&) = delete;
        CReadableFile& operator=(const CReadableFile&) = delete;
        int Descriptor() const { return m_fd; }
        // The size when opened.
        qint64 Size() const { return m_nSize; }

    private:
        int m_fd = -1;
        qint64 m_nSize = 0;
    };
    // Replaces the file at path with bytes atomically (new file beside the old,
    // then rename): either the old file stays whole or the new one is complete.
    // Throws CFileException with the cause.
    static void WriteWholeFile(const QString& path, const QByteArray& bytes);
    // Removes the temporary files that saves of path left behind when they were
    // killed: those of this process and of processes that no longer run.
    static void RemoveStaleSaveFiles(const QString& path);

    // Shows the framework's message for e through the prompt service.
    void ReportFileException(const CFileException& e);
    // Reports a failed save once until the next save succeeds.
    void ReportSaveFailure(const CFileException& e);
    void ClearSaveFailure() { m_bSaveFailureReported = false; }
    // WriteWholeFile for a document's own save: on failure the cause is reported
    // once (ReportSaveFailure) and false returned; success clears that state.
    bool SaveWholeFile(const QString& path, const QByteArray& bytes);
    // The same with the bytes handed to the file by write as they are made; a
    // CFileException from it fails the save as one of the file's own does.
    // whileFlushing, when given, runs on this thread while the file is flushed to the
    // disk (a wait the processor can use); it must not throw.
    bool SaveWholeFile(const QString& path, const std::function<void(CWholeFileWriter&)>& write,
                       const std::function<void()>& whileFlushing = {});
    bool HasReportedSaveFailure() const { return m_bSaveFailureReported; }
    // Remembers the state of the file at path just read or written.
    void NoteFileStamp(const QString& path, const CFileStamp& stamp);

    enum class SaveCheck {
        Write,    // go on and write the file
        Reloaded, // the user chose the file's version: the document reads it again as
                  // soon as the command that saved returns
        Refused,  // another program holds the file; the change stays in memory
    };
    // Before a save that writes this document's whole copy over path: waits for
    // the lock of a read-only document, and asks whether to reload or overwrite a
    // file another program changed since this document read or wrote it.
    //
    // A write that builds its content only once the check passed and keeps
    // nothing in memory when refused (an import) gives refusal: the file's
    // version is then read at once, and a refusal's message goes there instead
    // of to the user, with no change noted as unsaved.
    SaveCheck CheckBeforeSave(const QString& path, QString* refusal = nullptr);
    // The lock part of it: false while another program holds the file (reported
    // once, or put in refusal; without refusal the change stays in memory).
    bool TakeWriteLock(const QString& path, QString* refusal = nullptr);
    // This document's own write of path succeeded: its state is noted, so the
    // next save does not take it for another program's change.
    void NoteWritten(const QString& path);
    // A save left the change in memory (refused, or failed).
    void NoteUnsaved() { m_bUnsaved = true; }

private:
    QString m_strPathName;
    QString m_strTitle;
    QList<IView*> m_views;
    IPrompt* m_pPrompt = nullptr;
    bool m_bSaveFailureReported = false;
    bool m_bUnsaved = false;
    bool m_bReadOnly = false;
    bool m_bLocking = false; // a window's document: it locks the files it writes
    bool m_bReloadPending = false;
    std::shared_ptr<int> m_pAlive = std::make_shared<int>(0); // for the queued reload
    QString m_strLockPath;
    QString m_strStampPath;
    CFileStamp m_stamp;
    std::shared_ptr<CFileLock> m_pLock;
};
