#pragma once
// Document types: which document, frame and view a kind of file opens with,
// the seven-field type string (window title, document name, new-file name,
// filter name, filter extension, type id, type name), and the open documents
// of the type. The type owns its documents; a document goes when its last
// view has gone.

#include "cmdtarget.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class CDocument;
class CView;
class CChildFrame;
class CWinApp;

class CDocTemplate {
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName,
    };

    using DocumentFactory = std::function<std::unique_ptr<CDocument>()>;
    using ViewFactory = std::function<CView*(CDocument*)>;
    using FrameFactory = std::function<CChildFrame*()>;
    // Writes doc to path; false when it could not (the function reports why).
    using SaveFunction = std::function<bool(CDocument*, const QString& path)>;

    CDocTemplate(UINT nIDResource, const QString& docStrings, DocumentFactory makeDocument,
                 ViewFactory makeView, FrameFactory makeFrame = {});
    ~CDocTemplate();
    CDocTemplate(const CDocTemplate&) = delete;
    CDocTemplate& operator=(const CDocTemplate&) = delete;

    UINT GetResourceID() const { return m_nIDResource; }
    QString GetDocString(DocStringIndex index) const;
    // The open dialog's filter of the type in the Qt form: "Portfolio Files (*.tvp)".
    QString GetFilter() const;
    // True when path ends in the type's extension (ignoring case, as the
    // extension test of file types does).
    bool MatchesExtension(const QString& path) const;

    void SetApp(CWinApp* app) { m_pApp = app; }
    CWinApp* GetApp() const { return m_pApp; }
    void SetSaveFunction(SaveFunction save) { m_fnSave = std::move(save); }

    // Opens path (an empty path makes a new untitled document): creates the
    // document, reads the file, makes a frame and view and runs the view's
    // initial update. Returns null when the document could not be opened (the
    // document reported why).
    CDocument* OpenDocumentFile(const QString& path, bool bMakeVisible = true);
    // Another window on an open document (Window / New Window).
    CChildFrame* CreateNewFrame(CDocument* doc, bool bMakeVisible = true);

    const std::vector<CDocument*>& GetDocuments() const { return m_openDocs; }
    CDocument* FindDocument(const QString& path) const;
    bool OwnsDocument(const CDocument* doc) const;
    // Closes doc and all its windows.
    void CloseDocument(CDocument* doc);
    void CloseAllDocuments();
    // Sets every frame caption of doc from its title.
    void UpdateFrameTitles(CDocument* doc);

    // The document's step of the command route: close, save and save-as.
    bool OnDocumentCommand(CDocument* doc, UINT id);
    bool OnUpdateDocumentCommand(CDocument* doc, CCmdUI& ui);

private:
    friend class CView;
    void OnViewDestroyed(CDocument* doc, CView* view);
    void DestroyDocument(CDocument* doc);

    UINT m_nIDResource;
    QStringList m_docStrings;
    DocumentFactory m_makeDocument;
    ViewFactory m_makeView;
    FrameFactory m_makeFrame;
    SaveFunction m_fnSave;
    CWinApp* m_pApp = nullptr;
    int m_nUntitledCount = 0;
    std::vector<std::unique_ptr<CDocument>> m_owned; // open and closing documents
    std::vector<CDocument*> m_openDocs;              // open documents, in opening order
    // The views alive per document; a closing document lives until they are gone.
    std::map<const CDocument*, std::vector<CView*>> m_liveViews;
};
