#include "tavinelapp.h"

#include "aboutdlg.h"
#include "childframe.h"
#include "commandids.h"
#include "datafolder.h"
#include "doctemplate.h"
#include "gatewaystatus.h"
#include "mainframe.h"
#include "mainmenus.h"
#include "newdocdlg.h"
#include "profile.h"
#include "prompt.h"
#include "quotegateprocess.h"
#include "recentfilelist.h"
#include "servinggateway.h"
#include "shellopen.h"
#include "soundservice.h"
#include "startupclock.h"
#include "view.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QStatusBar>

namespace app {
namespace {

// The status bar's note of which gateway serves; the full story goes to its tool tip.
const QString kGatewayNote = QStringLiteral("gateway");
const QString kGatewayStoppedNote = QStringLiteral("No quotes: the quote gateway is not running");

} // namespace
} // namespace app

CTavinelApp::CTavinelApp(CProfile& profile, IPrompt& prompt) : CWinApp(profile, prompt) {
    // A command whose document type is not part of the build stays disabled.
    auto needs = [](CDocTemplate* const& tmpl) {
        return [&tmpl](CCmdUI& ui) { ui.Enable(tmpl != nullptr); };
    };
    OnCommandId(
        ID_FILE_NEW, [this] { OnFileNew(); }, needs(m_pPortfolioTemplate));
    OnCommandId(
        ID_NEW_STOCK_WATCH, [this] { OnNewStockWatch(); }, needs(m_pWatchTemplate));
    OnCommandId(
        ID_FILE_OPEN, [this] { OnFileOpen(); }, needs(m_pPortfolioTemplate));
    OnCommandId(
        ID_OPEN_STOCK_WATCH, [this] { OnOpenStockWatch(); }, needs(m_pWatchTemplate));
    OnCommandId(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

CTavinelApp::~CTavinelApp() {
    m_pQuoteGate.reset();
    // The windows (and their views, which play through the sounds) go first.
    delete m_pMainFrame;
}

void CTavinelApp::OnAppAbout() {
    CDesktopShell shell;
    CAboutDlg dlg(GetPrompt(), m_sounds, shell, m_pMainFrame);
    dlg.DoModal();
}

CMainFrame* CTavinelApp::GetMainFrame() const {
    return m_pMainFrame;
}

bool CTavinelApp::InitInstance(const QStringList& args, const std::function<void()>& beforeDocuments) {
    LoadStdProfileSettings(10);
    RegisterDocTemplates();
    Read(GetProfile());
    NoteStartupStep("settings");

    m_pMainFrame = new CMainFrame(this);
    SetMainWnd(m_pMainFrame);
    if (!m_pMainFrame->Create())
        return false;
    NoteStartupStep("main-frame");
    StartQuoteGate();
    NoteStartupStep("quote-gate");
    if (beforeDocuments)
        beforeDocuments();
    NoteStartupStep("registered");

    // A file named on the command line opens instead of the workspace; one that
    // cannot be opened ends start-up after its message.
    if (!args.isEmpty()) {
        if (!OpenDocumentFile(args.constFirst()))
            return false;
    } else if (m_bSaveWorkspace) {
        RestoreWorkspace();
    }
    // A logout asks about changes windows could not save while it may.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, m_pMainFrame,
                     [this](QSessionManager& session) {
                         if (DocumentsWithUnsavedChanges().empty())
                             return;
                         bool cancelled = false;
                         OnSessionEnd(!m_bEndWithoutQuestions && session.allowsInteraction(), &cancelled);
                         if (cancelled)
                             session.cancel();
                         session.release();
                     });
    QMetaObject::invokeMethod(
        m_pMainFrame, [this] { ShowUnsavedCopiesNote(); }, Qt::QueuedConnection);
    return true;
}

void CTavinelApp::ExitInstance() {
    if (m_pQuoteGate)
        m_pQuoteGate->Stop();
    CServingGateway::Instance().Reset();
    CChildFrame::SetCaptionSuffix(QString());
    SaveStdProfileSettings();
    TrimRecentFileList();
    GetProfile().Flush();
}

CDocTemplate* CTavinelApp::TemplateOf(const CDocument* doc) const {
    for (const auto& tmpl : GetDocTemplates()) {
        if (tmpl->OwnsDocument(doc))
            return tmpl.get();
    }
    return nullptr;
}

CDocument* CTavinelApp::OpenWithType(CDocTemplate* tmpl, const QString& path) {
    if (!tmpl)
        return nullptr;
    if (CDocument* open = tmpl->FindDocument(path)) {
        ActivateDocument(open);
        return open;
    }
    return tmpl->OpenDocumentFile(path);
}

CDocument* CTavinelApp::OpenDocumentFile(const QString& path) {
    // The type first (a .tvp file is a portfolio, never the history of one), then
    // a window of that type already open on the path comes to the front.
    for (const auto& tmpl : GetDocTemplates()) {
        if (tmpl->MatchesExtension(path))
            return OpenWithType(tmpl.get(), path);
    }
    return GetDocTemplates().empty() ? nullptr : OpenWithType(GetDocTemplates().front().get(), path);
}

void CTavinelApp::OpenPerformance(const QString& path) {
    OpenWithType(m_pPerformanceTemplate, path);
}

CDocument* CTavinelApp::OpenHistoryDocument(const QString& path) {
    // The history window of the file, when one is open, follows the file already.
    return OpenWithType(m_pHistoryTemplate, path);
}

QString CTavinelApp::QuoteSource() const {
    const QString env = qEnvironmentVariable("TAVINEL_QUOTE_SOURCE");
    if (!env.isEmpty())
        return env;
    return GetProfile().GetProfileString(Setting::kQuoteSource);
}

void CTavinelApp::StartQuoteGate() {
    m_pQuoteGate = std::make_unique<CQuoteGateProcess>();
    if (!m_strQuoteGateAddress.isEmpty())
        m_pQuoteGate->SetDefaultAddress(m_strQuoteGateAddress);
    CQuoteGateProcess* gate = m_pQuoteGate.get();
    m_pMainFrame->SetStatusNote(app::kGatewayNote, QString(), QString());
    CServingGateway& serving = CServingGateway::Instance();
    // Nothing is fetched until it is known which server serves this run.
    serving.Hold();
    QObject::connect(gate, &CQuoteGateProcess::Ready, m_pMainFrame, [this, gate] {
        CServingGateway::Instance().Serve(gate->ServingAddress(), gate->ServingSource());
        ShowServingSource();
        m_pMainFrame->SetStatusNote(app::kGatewayNote, gate->ShortNotice(), gate->Notice());
    });
    QObject::connect(gate, &CQuoteGateProcess::Failed, m_pMainFrame, [this](const QString& message) {
        // No gateway of ours serves the default address: whatever else answers there (another
        // user's, one started later) is not known to serve the settings' source, so none is used.
        CServingGateway::Instance().Block(message);
        ShowServingSource();
        m_pMainFrame->SetStatusNote(app::kGatewayNote, app::kGatewayStoppedNote, message);
    });
    gate->Start(m_strQuoteServerURL, QuoteSource());
    if (gate->GetState() == CQuoteGateProcess::State::NotNeeded) {
        serving.Serve(QString(), CQuoteSourceId());
        // Another server the user chose serves as set; what it names decides the note and the cache.
        auto* status = new CGatewayStatus(m_pMainFrame);
        QObject::connect(status, &CGatewayStatus::Answered, m_pMainFrame,
                         [this, status](const CQuoteSourceId& id) {
                             status->deleteLater();
                             if (CServingGateway::Instance().GetState() == CServingGateway::State::Serving &&
                                 CServingGateway::Instance().Address().isEmpty()) {
                                 CServingGateway::Instance().Serve(QString(), id);
                                 ShowServingSource();
                             }
                         });
        status->Ask(QUrl(m_strQuoteServerURL.trimmed()));
    }
}

void CTavinelApp::ShowServingSource() {
    // Simulated prices must never pass for real ones: the status bar and every caption say so.
    const bool simulated = CServingGateway::Instance().IsSimulated();
    m_pMainFrame->SetQuoteSourceNote(simulated ? QStringLiteral("Simulated quotes") : QString());
    const QString suffix = simulated ? QStringLiteral(" (simulated quotes)") : QString();
    if (CChildFrame::CaptionSuffix() == suffix)
        return;
    CChildFrame::SetCaptionSuffix(suffix);
    for (CChildFrame* frame : m_pMainFrame->GetChildFrames())
        frame->OnUpdateFrameTitle();
    m_pMainFrame->RefreshCaption();
}
