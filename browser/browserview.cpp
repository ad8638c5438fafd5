#include "browserview.h"

#include "browserdoc.h"
#include "browserengine.h"
#include "childframe.h"
#include "commandids.h"
#include "doctemplate.h"
#include "mdiframe.h"
#include "profile.h"
#include "prompt.h"
#include "qtprompt.h"
#include "winapp.h"
#include "windowplacement.h"

#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QVBoxLayout>

CBrowserView::CBrowserView() {
    setObjectName(QStringLiteral("BrowserView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QString error;
    m_pControl = CreateBrowserControl(this, this, &error);
    if (m_pControl) {
        layout->addWidget(m_pControl->Widget());
        setFocusProxy(m_pControl->Widget());
    } else {
        m_pFailure = new QLabel(QStringLiteral("The web browser cannot start: %1").arg(error), this);
        m_pFailure->setWordWrap(true);
        m_pFailure->setAlignment(Qt::AlignCenter);
        layout->addWidget(m_pFailure);
    }

    OnCommandId(ID_BROWSER_BACK, [this] {
        if (m_pControl)
            m_pControl->GoBack();
    });
    OnCommandId(ID_BROWSER_FORWARD, [this] {
        if (m_pControl)
            m_pControl->GoForward();
    });
    OnCommandId(ID_BROWSER_HOME, [this] { Navigate2(QUrl::fromUserInput(HomePage())); });
    OnCommandId(ID_BROWSER_SEARCH, [this] { Navigate2(QUrl::fromUserInput(SearchPage())); });
    OnCommandId(ID_STOP, [this] { OnStop(); });
    OnCommandId(ID_REFRESH, [this] {
        if (m_pControl)
            m_pControl->Refresh();
    });
    OnCommandId(ID_FILE_OPEN, [this] { OnFileOpen(); });
}

CBrowserView::~CBrowserView() {
    // The main window heard of the end when the window closed (OnWindowClosing);
    // by now it may be on its way out itself.
    delete m_pControl;
    m_pControl = nullptr;
}

bool CBrowserView::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Close && watched == GetParentFrame())
        OnWindowClosing();
    return CView::eventFilter(watched, event);
}

void CBrowserView::OnWindowClosing() {
    Notify(WM_QUOTE_BUSY, 0L);
    m_bNavigating = 0;
}

CMDIFrameWnd* CBrowserView::MainFrame() const {
    if (CChildFrame* frame = GetParentFrame(); frame && frame->GetMainFrame())
        return frame->GetMainFrame();
    CDocTemplate* tmpl = GetDocTemplate();
    return tmpl && tmpl->GetApp() ? tmpl->GetApp()->GetMainWnd() : nullptr;
}

CProfile* CBrowserView::Profile() const {
    CDocTemplate* tmpl = GetDocTemplate();
    return tmpl && tmpl->GetApp() ? &tmpl->GetApp()->GetProfile() : nullptr;
}

IPrompt* CBrowserView::Prompt() const {
    CDocTemplate* tmpl = GetDocTemplate();
    return tmpl && tmpl->GetApp() ? tmpl->GetApp()->GetPrompt() : nullptr;
}

void CBrowserView::Notify(int message, const FrameNotifyParam& param) {
    if (CMDIFrameWnd* main = MainFrame())
        main->SendNotify(message, param);
}

QString CBrowserView::PageSetting(const CTextSetting& setting) const {
    const QString byDefault = DefaultText(setting);
    const CProfile* profile = Profile();
    const QString page = profile ? profile->GetProfileString(setting) : byDefault;
    return page.isEmpty() ? byDefault : page;
}

QString CBrowserView::HomePage() const {
    return PageSetting(Setting::kHomePage);
}

QString CBrowserView::SearchPage() const {
    return PageSetting(Setting::kSearchPage);
}

void CBrowserView::OnInitialUpdate() {
    CView::OnInitialUpdate();
    if (CChildFrame* frame = GetParentFrame()) {
        frame->installEventFilter(this);
        frame->update();
        if (CProfile* profile = Profile())
            RestoreWindowPlacement(*profile, frame, QString::fromUtf16(CBrowserDoc::kEntry), false);
    }
    Navigate2(QUrl(QStringLiteral("about:blank")));
}

QSize CBrowserView::GetInitialSize(const QSize& area) const {
    return area * 9 / 10;
}

void CBrowserView::Navigate2(const QUrl& url) {
    if (m_pControl && !url.isEmpty())
        m_pControl->Navigate2(url);
}

void CBrowserView::OnActivateView(bool activate, CView* activateView, CView* deactiveView) {
    if (activate) {
        update();
        Notify(WM_PORTFOLIO_SUMMARY); // no record: the summary empties
        Notify(WM_QUOTE_BUSY, m_bNavigating ? 1L : 0L);
    }
    CView::OnActivateView(activate, activateView, deactiveView);
}

void CBrowserView::OnStop() {
    if (m_pControl)
        m_pControl->Stop();
    Notify(WM_QUOTE_BUSY, 0L);
    m_bNavigating = 0;
}

void CBrowserView::OnFileOpen() {
    IPrompt* prompt = Prompt();
    if (!prompt)
        return;
    FileDialogRequest request;
    request.open = true;
    request.filter = ConvertFileFilter(QString::fromUtf16(kOpenFilter));
    const QString path = prompt->FileDialog(request);
    if (path.isEmpty())
        return;
    Navigate2(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

void CBrowserView::BeforeNavigate2(const QUrl&) {
    Notify(WM_QUOTE_BUSY, 1L);
    m_bNavigating = 1;
}

void CBrowserView::NavigateComplete2(const QUrl&) {
    Notify(WM_QUOTE_BUSY, 0L);
    m_bNavigating = 0;
}

void CBrowserView::DocumentComplete(const QUrl& url) {
    Notify(WM_ADDRESS_VISITED, url.toString());
    m_bNavigating = 0;
}

void CBrowserView::TitleChange(const QString& title) {
    CDocument* doc = GetDocument();
    if (!doc)
        return;
    doc->SetTitle(title);
    if (CDocTemplate* tmpl = GetDocTemplate())
        tmpl->UpdateFrameTitles(doc);
}
