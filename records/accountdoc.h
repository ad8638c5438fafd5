#pragma once
// What the portfolio, stock watch and history documents share: one owned account
// record, the reserved string, the file layout (version 1.0, reserved string,
// account record) and the whole-file save.
//
// Every change a window makes is written at once with SaveToFile. A save that
// cannot write the file keeps the change in memory and is reported once through
// the prompt service; the next good save clears that.

#include "archive.h"
#include "document.h"
#include "userobj.h"

#include <functional>
#include <memory>
#include <vector>

class CAccountDoc : public CDocument {
public:
    static constexpr double kFileVersion = 1.0;

    // Writes or reads the file layout. Loading refuses a version other than 1.0 with
    // the generic file error and, on success only, replaces the account record
    // (a new Generation); the record it replaces is kept until every window of the
    // document has rebuilt its rows (RowsShown), because rows point into it.
    virtual void Serialize(CArchive& ar);

    // Writes the whole document to its path now (atomically); false when it could not.
    virtual bool SaveToFile();
    // Work for the next save of this document while its file is flushed to the disk,
    // given the bytes written (on this thread; it must not throw). Once: the save takes it.
    void WhileNextSaveFlushes(std::function<void(const QByteArray&)> work) {
        m_whileFlushing = std::move(work);
    }

    // The file's bytes as SaveToFile writes them; sink, when given, gets them in order
    // as they are made.
    QByteArray StoreToBytes(const CArchive::Sink& sink = {});
    // Loads the document from a file's bytes, as open does; throws CFileException.
    void LoadFromBytes(const QByteArray& bytes, const QString& fileName);

    // The content an undo step keeps: the bytes of the last save or read while
    // that save went through (derived values recomputed for the screen since then
    // are not a change), else the content in memory. The bytes of a read are read
    // back from the file while it is the one read (same stamp); they are not held.
    QByteArray ContentForUndo();

    // A copy of the account record as the file would hold it now.
    std::unique_ptr<CUserObj> CopyUserObj();
    // All or nothing, through the checks of every save (the lock, a file another
    // program changed): build makes the new content from the document as it is
    // then (read again first when the user took the file's version), or gives
    // nothing to leave all as it is. The content is written atomically and only
    // then taken. False, with the reason in error, when nothing was written.
    // built, when build leaves an account record in it (the one the content was
    // stored from), is taken as it is instead of reading the content back.
    bool ReplaceContent(const std::function<QByteArray()>& build, QString* error,
                        std::unique_ptr<CUserObj>* built = nullptr);
    // Takes bytes (an earlier content) as the content, then saves them as every
    // change is saved: a failed or refused save is reported once and the content
    // stays in memory. False when the user took the file's version instead of
    // it (the document reads the file again in a moment).
    bool RestoreContent(const QByteArray& bytes);

    // The window gives a document without an account record (an empty file) a
    // default one when it first shows.
    CUserObj* EnsureUserObj();
    // Frees account records replaced by a reload; call once no row points into them.
    void ReleaseOldUserObjs() { m_oldUserObjs.clear(); }
    // Which account record the document has: every record it takes gets a new number,
    // never used again, where an address may be (a freed record's).
    quint64 Generation() const { return m_nGeneration; }
    // view's rows now show the record the document has, and none replaced; once every
    // view of the document has said so, the replaced records are freed (not while a
    // dialog's event loop runs: the command waiting for it may hold one).
    void RowsShown(const IView* view);
    // Replaced records not freed yet.
    size_t ReplacedRecordCount() const { return m_oldUserObjs.size(); }

    // Counts the changes windows made and took back (undo steps), so one window's steps stop
    // fitting once another window on the same document changed it.
    quint64 UndoMark() const { return m_nUndoMark; }
    quint64 NextUndoMark() { return ++m_nUndoMark; }

    void SetTitle(const QString& title) override;
    void OnCloseDocument() override;

    // The file layout on its own: version, reserved string, account record (a null
    // record stores as the default one). ReadLayout throws CFileException.
    static void StoreLayout(CArchive& ar, const QString& reserved, CUserObj* user);
    static std::unique_ptr<CUserObj> ReadLayout(CArchive& ar, QString* reserved);

    // Replaces the file at path with an empty one, atomically; throws CFileException.
    static void WriteEmptyFile(const QString& path) { WriteWholeFile(path, QByteArray()); }
    // Replaces the file at path with bytes the same way (an export of the
    // document): the old file stays whole unless the new one is complete. Throws
    // CFileException with the cause.
    static void WriteExportFile(const QString& path, const QByteArray& bytes) { WriteWholeFile(path, bytes); }

    // The part of the path after the last '/' or '\\', up to the first dot.
    static QString BaseName(const QString& path);

    // Where changes a window could not save go when the program must end without
    // asking (a logout, a kill): beside the file, "Name (unsaved changes
    // YYYY-MM-DD HHMMSS).tvp" with the file's own extension.
    static QString UnsavedCopyPath(const QString& path, const QDateTime& when);
    // Writes the document as it is in memory to UnsavedCopyPath (never over a
    // file that is there); the path written, or empty with the cause in error.
    QString SaveUnsavedCopy(const QDateTime& when, QString* error);

    std::unique_ptr<CUserObj> m_pUserObj;
    QString m_strReserved;

protected:
    explicit CAccountDoc(const QString& titlePrefix);

    void ReadDocument(const QByteArray& bytes, const QString& path) override;
    // Reads the file as it goes (CArchive over the open file): a large portfolio is
    // parsed from a small window instead of a buffer the size of the file.
    void ReadFileContent(const QString& path, CFileStamp* stamp) override;
    // The content was read from the file (either way).
    virtual void ContentRead() {}
    // The file's bytes again when it is still the one last read (same stamp); else empty.
    QByteArray ReadBackLastBytes();
    // Where SaveToFile writes; the portfolio gives a document without a path one.
    virtual QString SavePath() { return GetPathName(); }

private:
    QString m_strTitlePrefix;
    std::vector<std::unique_ptr<CUserObj>> m_oldUserObjs;
    std::vector<std::pair<const IView*, quint64>> m_rowsShown; // the generation each view's rows show
    quint64 m_nGeneration = 0;
    QByteArray m_lastFileBytes;      // as last written; empty after a read
    bool m_bLastBytesOnDisk = false; // the last bytes are the file as read (its stamp noted)
    std::function<void(const QByteArray&)> m_whileFlushing;
    quint64 m_nUndoMark = 0;
};
