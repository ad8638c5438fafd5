#pragma once
// The document base: a path, a title, the views that show it, open and close,
// and the file access every document of the program shares. No widgets here:
// the framework's windows implement IView.

#include "fileexception.h"

#include <QByteArray>
#include <QList>
#include <QString>

class IPrompt;

class IView {
public:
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

protected:
    // Loads the document from the bytes of a non-empty file; throws CFileException.
    virtual void ReadDocument(const QByteArray& bytes, const QString& path);

    // Reads the file and hands non-empty bytes to ReadDocument; a failure is reported
    // with the file message of its cause and returns false.
    bool ReadFromFile(const QString& path);
    // Reads a whole file. Throws CFileException with the cause.
    static QByteArray ReadWholeFile(const QString& path);
    // Replaces the file at path with bytes atomically (new file beside the old,
    // then rename): either the old file stays whole or the new one is complete.
    // Throws CFileException with the cause.
    static void WriteWholeFile(const QString& path, const QByteArray& bytes);

    // Shows the framework's message for e through the prompt service.
    void ReportFileException(const CFileException& e);
    // Reports a failed save once until the next save succeeds.
    void ReportSaveFailure(const CFileException& e);
    void ClearSaveFailure() { m_bSaveFailureReported = false; }
    // WriteWholeFile for a document's own save: on failure the cause is reported
    // once (ReportSaveFailure) and false returned; success clears that state.
    bool SaveWholeFile(const QString& path, const QByteArray& bytes);
    bool HasReportedSaveFailure() const { return m_bSaveFailureReported; }

private:
    QString m_strPathName;
    QString m_strTitle;
    QList<IView*> m_views;
    IPrompt* m_pPrompt = nullptr;
    bool m_bSaveFailureReported = false;
};
