#include "winapp.h"

#include "childframe.h"
#include "commandids.h"
#include "document.h"
#include "mdiframe.h"
#include "printsetup.h"
#include "profile.h"
#include "view.h"

CWinApp::CWinApp(CProfile& profile, IPrompt& prompt)
    : m_profile(profile), m_prompt(prompt), m_pPrinterSettings(std::make_unique<CPrinterSettings>()) {
    OnCommandRange(
        ID_FILE_MRU_FILE1, ID_FILE_MRU_LAST, [this](UINT id) { OnOpenRecentFile(id); },
        [this](CCmdUI& ui) { ui.Enable(int(ui.m_nID - ID_FILE_MRU_FILE1) < m_recentFiles.GetCount()); });
    OnCommandId(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
}

void CWinApp::OnFilePrintSetup() {
    QPrinter printer(QPrinter::HighResolution);
    m_pPrinterSettings->ApplyTo(printer);
    CQtPrintSetupPrompt qtPrompt;
    IPrintSetupPrompt* prompt = m_pPrintSetupPrompt ? m_pPrintSetupPrompt : &qtPrompt;
    if (prompt->PageSetup(printer))
        m_pPrinterSettings->ReadFrom(printer);
}

void CWinApp::SetPrinterSettings(const CPrinterSettings& settings) {
    *m_pPrinterSettings = settings;
}

CWinApp::~CWinApp() {
    // Documents still open are destroyed with their types; their windows went
    // with the main window.
    m_templates.clear();
}

int CWinApp::GetProfileInt(const QString& section, const QString& entry, int nDefault) const {
    return m_profile.GetProfileInt(section, entry, nDefault);
}

QString CWinApp::GetProfileString(const QString& section, const QString& entry,
                                  const QString& strDefault) const {
    return m_profile.GetProfileString(section, entry, strDefault);
}

void CWinApp::WriteProfileInt(const QString& section, const QString& entry, int value) {
    m_profile.WriteProfileInt(section, entry, value);
}

void CWinApp::WriteProfileString(const QString& section, const QString& entry, const QString& value) {
    m_profile.WriteProfileString(section, entry, value);
}

CDocTemplate* CWinApp::AddDocTemplate(std::unique_ptr<CDocTemplate> tmpl) {
    tmpl->SetApp(this);
    m_templates.push_back(std::move(tmpl));
    return m_templates.back().get();
}

void CWinApp::SetMainWnd(CMDIFrameWnd* frame) {
    m_pMainWnd = frame;
}

CMDIFrameWnd* CWinApp::GetMainWnd() const {
    return m_pMainWnd;
}

void CWinApp::LoadStdProfileSettings(int nMaxMRU) {
    m_recentFiles = CRecentFileList(nMaxMRU);
    m_recentFiles.ReadList(m_profile);
}

void CWinApp::SaveStdProfileSettings() {
    m_recentFiles.WriteList(m_profile);
}

void CWinApp::AddToRecentFileList(const QString& path) {
    m_recentFiles.Add(path);
}

CDocument* CWinApp::FindOpenDocument(const QString& path, CDocTemplate** owner) const {
    for (const auto& tmpl : m_templates) {
        if (CDocument* doc = tmpl->FindDocument(path)) {
            if (owner)
                *owner = tmpl.get();
            return doc;
        }
    }
    return nullptr;
}

void CWinApp::ActivateDocument(CDocument* doc) {
    for (IView* v : doc->GetViews()) {
        auto* view = dynamic_cast<CView*>(v);
        CChildFrame* frame = view ? view->GetParentFrame() : nullptr;
        if (frame && m_pMainWnd) {
            if (frame->isMinimized())
                frame->showNormal();
            m_pMainWnd->MDIActivate(frame);
            return;
        }
    }
}

CDocument* CWinApp::OpenDocumentFile(const QString& path) {
    if (m_templates.empty())
        return nullptr;
    if (CDocument* open = FindOpenDocument(path)) {
        ActivateDocument(open);
        return open;
    }
    CDocTemplate* chosen = m_templates.front().get();
    for (const auto& tmpl : m_templates) {
        if (tmpl->MatchesExtension(path)) {
            chosen = tmpl.get();
            break;
        }
    }
    return chosen->OpenDocumentFile(path);
}

void CWinApp::CloseAllDocuments() {
    for (const auto& tmpl : m_templates)
        tmpl->CloseAllDocuments();
}

void CWinApp::OnOpenRecentFile(UINT id) {
    const int index = int(id - ID_FILE_MRU_FILE1);
    if (index < 0 || index >= m_recentFiles.GetCount())
        return;
    const QString path = m_recentFiles[index];
    if (!OpenDocumentFile(path))
        m_recentFiles.Remove(index);
}
