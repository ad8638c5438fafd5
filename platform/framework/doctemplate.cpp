#include "doctemplate.h"

#include "childframe.h"
#include "commandids.h"
#include "document.h"
#include "mdiframe.h"
#include "prompt.h"
#include "recentfilelist.h"
#include "view.h"
#include "winapp.h"

#include <algorithm>

CDocTemplate::CDocTemplate(UINT nIDResource, const QString& docStrings, DocumentFactory makeDocument,
                           ViewFactory makeView, FrameFactory makeFrame)
    : m_nIDResource(nIDResource), m_docStrings(docStrings.split(u'\n')),
      m_makeDocument(std::move(makeDocument)), m_makeView(std::move(makeView)),
      m_makeFrame(std::move(makeFrame)) {}

CDocTemplate::~CDocTemplate() {
    // Views that outlive their type (their windows still open) forget it.
    for (auto& [doc, views] : m_liveViews) {
        for (CView* view : views)
            view->Attach(nullptr, nullptr);
    }
}

QString CDocTemplate::GetDocString(DocStringIndex index) const {
    return index < m_docStrings.size() ? m_docStrings.at(index) : QString();
}

QString CDocTemplate::GetFilter() const {
    const QString name = GetDocString(filterName);
    const QString ext = GetDocString(filterExt);
    if (name.isEmpty() || ext.isEmpty())
        return QString();
    if (name.contains(u'('))
        return name;
    return QStringLiteral("%1 (*%2)").arg(name, ext);
}

bool CDocTemplate::MatchesExtension(const QString& path) const {
    const QString ext = GetDocString(filterExt);
    return !ext.isEmpty() && path.endsWith(ext, Qt::CaseInsensitive);
}

CDocument* CDocTemplate::FindDocument(const QString& path) const {
    // The file, not the path's text: a link or a second path to it finds it too.
    const QString full = CRecentFileList::FullPath(path);
    for (CDocument* doc : m_openDocs) {
        if (!doc->GetPathName().isEmpty() && IsSameFile(doc->GetPathName(), full))
            return doc;
    }
    return nullptr;
}

bool CDocTemplate::OwnsDocument(const CDocument* doc) const {
    return std::find(m_openDocs.begin(), m_openDocs.end(), doc) != m_openDocs.end();
}

CDocument* CDocTemplate::OpenDocumentFile(const QString& path, bool bMakeVisible) {
    std::unique_ptr<CDocument> made = m_makeDocument ? m_makeDocument() : nullptr;
    if (!made)
        return nullptr;
    CDocument* doc = made.get();
    if (m_pApp)
        doc->SetPrompt(m_pApp->GetPrompt());
    m_owned.push_back(std::move(made));
    m_openDocs.push_back(doc);

    bool ok = false;
    if (path.isEmpty()) {
        doc->SetTitle(GetDocString(docName) + QString::number(++m_nUntitledCount));
        ok = doc->OnNewDocument();
    } else {
        const QString full = CRecentFileList::FullPath(path);
        // A file another copy of the program holds opens read-only, or not at all.
        ok = doc->LockFile(full) && doc->OnOpenDocument(full);
        if (ok) {
            doc->SetPathName(full);
            if (m_pApp)
                m_pApp->AddToRecentFileList(full);
        }
    }
    if (!ok) {
        m_openDocs.erase(std::find(m_openDocs.begin(), m_openDocs.end(), doc));
        DestroyDocument(doc);
        return nullptr;
    }
    if (!CreateNewFrame(doc, bMakeVisible)) {
        CloseDocument(doc);
        return nullptr;
    }
    return doc;
}

CChildFrame* CDocTemplate::CreateNewFrame(CDocument* doc, bool bMakeVisible) {
    CView* view = m_makeView ? m_makeView(doc) : nullptr;
    if (!view)
        return nullptr;
    view->Attach(doc, this);
    m_liveViews[doc].push_back(view);
    CChildFrame* frame = m_makeFrame ? m_makeFrame() : new CChildFrame;
    frame->SetView(view);
    CMDIFrameWnd* main = m_pApp ? m_pApp->GetMainWnd() : nullptr;
    if (main)
        main->AddChildFrame(frame);
    frame->OnUpdateFrameTitle();
    view->OnInitialUpdate();
    if (main)
        main->PlaceNewChildFrame(frame);
    if (bMakeVisible) {
        frame->show();
        if (main)
            main->MDIActivate(frame);
    }
    return frame;
}

void CDocTemplate::CloseDocument(CDocument* doc) {
    auto it = std::find(m_openDocs.begin(), m_openDocs.end(), doc);
    if (it == m_openDocs.end())
        return;
    m_openDocs.erase(it);
    doc->OnCloseDocument(); // every view closes its frame
    if (m_liveViews[doc].empty())
        DestroyDocument(doc);
}

void CDocTemplate::CloseAllDocuments() {
    const std::vector<CDocument*> docs = m_openDocs;
    for (CDocument* doc : docs)
        CloseDocument(doc);
}

void CDocTemplate::OnViewDestroyed(CDocument* doc, CView* view) {
    doc->RemoveView(view);
    std::vector<CView*>& views = m_liveViews[doc];
    views.erase(std::remove(views.begin(), views.end(), view), views.end());
    if (!views.empty())
        return;
    auto it = std::find(m_openDocs.begin(), m_openDocs.end(), doc);
    if (it != m_openDocs.end()) {
        // The last window of an open document was closed.
        m_openDocs.erase(it);
        doc->OnCloseDocument();
    }
    DestroyDocument(doc);
}

void CDocTemplate::DestroyDocument(CDocument* doc) {
    auto it = std::find_if(m_owned.begin(), m_owned.end(),
                           [doc](const std::unique_ptr<CDocument>& p) { return p.get() == doc; });
    if (it == m_owned.end())
        return;
    std::unique_ptr<CDocument> gone = std::move(*it);
    m_owned.erase(it);
    m_liveViews.erase(doc);
}

void CDocTemplate::UpdateFrameTitles(CDocument* doc) {
    for (IView* v : doc->GetViews()) {
        if (auto* view = dynamic_cast<CView*>(v)) {
            if (CChildFrame* frame = view->GetParentFrame())
                frame->OnUpdateFrameTitle();
        }
    }
}

bool CDocTemplate::OnDocumentCommand(CDocument* doc, UINT id) {
    if (auto* target = dynamic_cast<CCmdTarget*>(doc); target && target->OnCommand(id))
        return true;
    switch (id) {
    case ID_FILE_CLOSE:
        if (!m_pApp || m_pApp->CanCloseDocument(doc))
            CloseDocument(doc);
        return true;
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS: {
        if (!m_fnSave)
            return false;
        QString path = doc->GetPathName();
        if (id == ID_FILE_SAVE_AS || path.isEmpty()) {
            IPrompt* prompt = m_pApp ? m_pApp->GetPrompt() : doc->GetPrompt();
            if (!prompt)
                return true;
            FileDialogRequest request;
            request.open = false;
            request.filter = GetFilter();
            request.defaultName = path.isEmpty() ? GetDocString(fileNewName) + GetDocString(filterExt) : path;
            path = prompt->FileDialog(request);
            if (path.isEmpty())
                return true;
        }
        if (m_fnSave(doc, path) && path != doc->GetPathName()) {
            doc->SetPathName(CRecentFileList::FullPath(path));
            if (m_pApp)
                m_pApp->AddToRecentFileList(path);
            UpdateFrameTitles(doc);
        }
        return true;
    }
    default:
        return false;
    }
}

bool CDocTemplate::OnUpdateDocumentCommand(CDocument* doc, CCmdUI& ui) {
    if (auto* target = dynamic_cast<CCmdTarget*>(doc); target && target->OnUpdateCommand(ui))
        return true;
    switch (ui.m_nID) {
    case ID_FILE_CLOSE:
        ui.Enable(true);
        return true;
    case ID_FILE_SAVE:
    case ID_FILE_SAVE_AS:
        if (!m_fnSave)
            return false;
        ui.Enable(true);
        return true;
    default:
        return false;
    }
}
