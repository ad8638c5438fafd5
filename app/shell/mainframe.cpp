#include "mainframe.h"

#include "addresshistorybox.h"
#include "busyanimation.h"
#include "childframe.h"
#include "commandids.h"
#include "doctemplate.h"
#include "favorites.h"
#include "mainmenus.h"
#include "menuscommands.h"
#include "oledatetime.h"
#include "profile.h"
#include "resources.h"
#include "shellopen.h"
#include "startupclock.h"
#include "statusnotepane.h"
#include "summarybar.h"
#include "tavinelapp.h"
#include "tavineldoc.h"
#include "view.h"
#include "windowplacement.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTimerEvent>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

namespace app {
namespace {

struct ToolButton {
    UINT id; // 0: separator
    const char16_t* label;
    const char16_t* tip;
};

// The 14 buttons of the tool bar, in order.
constexpr ToolButton kToolButtons[] = {
    {ID_FILE_NEW, u"New Portfolio", u"New Portfolio"},
    {ID_FILE_OPEN, u"Open Portfolio", u"Open Portfolio"},
    {ID_HISTORY, u"Open History", u"Portfolio History"},
    {0, nullptr, nullptr},
    {ID_NEW_STOCK_WATCH, u"New Watch", u"New Stock Watch"},
    {ID_OPEN_STOCK_WATCH, u"Open Watch", u"Open Stock Watch"},
    {0, nullptr, nullptr},
    {ID_BROWSER_BACK, u"Back", u"Back"},
    {ID_BROWSER_FORWARD, u"Forward", u"Forward"},
    {ID_STOP, u"Stop", u"Stop"},
    {ID_REFRESH, u"Refresh", u"Refresh"},
    {ID_BROWSER_SEARCH, u"Search", u"Search"},
    {ID_FAVORITES, u"Favorites", u"Favorites"},
    {ID_FILE_PRINT, u"Print", u"Print"},
};

const QString kWindowKey = QStringLiteral("Window");

// Reads the lock keys again when one of them is released.
class CLockKeyWatch : public QObject {
public:
    explicit CLockKeyWatch(CMainFrame* frame) : QObject(frame), m_pFrame(frame) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_CapsLock || key == Qt::Key_NumLock || key == Qt::Key_ScrollLock)
                QMetaObject::invokeMethod(m_pFrame, &CMainFrame::UpdateLockKeys, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    CMainFrame* m_pFrame;
};

// True when the desktop names an icon theme of its own. Without one Qt looks in its
// fallback theme, whose index alone takes milliseconds to read at every start, and
// which holds application icons, not pictures for commands.
bool HasDesktopIconTheme() {
    const QString theme = QIcon::themeName();
    return !theme.isEmpty() && theme != QIcon::fallbackThemeName();
}

// The program's picture for a command, or the desktop theme's picture of the same
// meaning where the theme has one.
QIcon ToolIcon(UINT id) {
    for (const CToolbarImage& image : kToolbarImages) {
        if (UINT(image.command) != id)
            continue;
        const QIcon own{QString(image.path)};
        if (image.themeName.isEmpty() || !HasDesktopIconTheme())
            return own;
        return QIcon::fromTheme(QString(image.themeName), own);
    }
    return QIcon();
}

} // namespace
} // namespace app

CMainFrame::CMainFrame(CTavinelApp* app, QWidget* parent) : CMDIFrameWnd(app, parent), m_pTavinelApp(app) {
    setObjectName(app->m_strClassName);
    setWindowTitle(QStringLiteral("Tavinel"));
    setWindowIcon(QIcon(QString(kIconAppSvg)));
    CreateCommands();

    static CDesktopShell s_shell;
    CFrameCommands::Context ctx;
    ctx.app = app;
    ctx.settings = app;
    ctx.frame = this;
    ctx.shell = &s_shell;
    ctx.browserType = [app] { return app->m_pBrowserTemplate; };
    ctx.settingsViewTypes = [app] {
        return std::vector<CDocTemplate*>{app->m_pPortfolioTemplate, app->m_pWatchTemplate};
    };
    ctx.favoritesFolder = FavoritesFolder();
    ctx.helpFolder = ProgramHelpFolder();
    m_pFrameCommands = new CFrameCommands(std::move(ctx), this);
    // F1 on an item of an open menu shows that command's help page.
    qApp->installEventFilter(m_pFrameCommands);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::OnCommand(UINT id) {
    return CMDIFrameWnd::OnCommand(id) || m_pFrameCommands->OnCommand(id);
}

bool CMainFrame::OnUpdateCommand(CCmdUI& ui) {
    return CMDIFrameWnd::OnUpdateCommand(ui) || m_pFrameCommands->OnUpdateCommand(ui);
}

bool CMainFrame::Create() {
    // 1. The saved placement, applied hidden: start-up shows the window afterwards.
    const bool placed = m_pTavinelApp->m_bSaveWindowPosition &&
                        RestoreWindowPlacement(m_pTavinelApp->GetProfile(), this, app::kWindowKey, true);
    if (!placed || width() < 200 || height() < 150)
        SetFirstStartGeometry();

    // 2. The tool bar and the busy animation side by side, the address box below.
    NoteStartupStep("frame-placed");
    CreateToolBar();
    NoteStartupStep("tool-bar");
    CreateAnimation();
    NoteStartupStep("animation");
    CreateAddressBar();
    NoteStartupStep("address-bar");
    // 3. The status bar and its clock.
    CreateStatusBar();
    NoteStartupStep("status-bar");
    // 4. The summary bar.
    CreateSummaryBar();
    NoteStartupStep("summary-bar");
    CreateAccelerators();
    UpdateMenuBar();
    NoteStartupStep("menus");
    // 5. The bars as the user left them.
    if (m_pTavinelApp->m_bSaveWorkspace)
        RestoreBarState();
    // 6. The address history.
    m_pAddressHistory->Load(m_pTavinelApp->GetProfile());
    return true;
}

void CMainFrame::SetFirstStartGeometry() {
    // Most of a large screen, so a portfolio and a stock watch show all their
    // columns side by side; 1000 by 700 on a smaller one, but never beyond the screen
    // (a small screen at twice the size has less than that).
    const QSize least(1000, 700);
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), least);
    const QSize most = available.size() * 9 / 10;
    const QSize size =
        most.width() >= least.width() && most.height() >= least.height() ? most : least.boundedTo(most);
    resize(size);
    move(available.center() - QPoint(size.width() / 2, size.height() / 2));
}

void CMainFrame::CreateCommands() {
    OnCommandId(
        ID_VIEW_TOOLBAR, [this] { OnToggleToolBar(); },
        [this](CCmdUI& ui) {
            ui.Enable(true);
            ui.SetCheck(IsToolBarShown());
        });
    OnCommandId(
        ID_VIEW_STATUS_BAR, [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this](CCmdUI& ui) {
            ui.Enable(true);
            ui.SetCheck(statusBar()->isVisible());
        });
    OnCommandId(
        ID_VIEW_SUMMARY_BAR, [this] { m_pSummaryBar->setVisible(!m_pSummaryBar->isVisible()); },
        [this](CCmdUI& ui) {
            ui.Enable(true);
            ui.SetCheck(m_pSummaryBar && m_pSummaryBar->isVisible());
        });
    // The favourites button itself does nothing: its arrow opens the Favorites menu.
    OnCommandId(ID_FAVORITES, [] {});
}

void CMainFrame::CreateAccelerators() {
    const struct {
        QKeySequence keys;
        UINT id;
    } keys[] = {
        {QKeySequence(Qt::CTRL | Qt::Key_N), ID_FILE_NEW},
        {QKeySequence(Qt::CTRL | Qt::Key_O), ID_FILE_OPEN},
        {QKeySequence(Qt::CTRL | Qt::Key_S), ID_FILE_SAVE},
        {QKeySequence(Qt::CTRL | Qt::Key_P), ID_FILE_PRINT},
        {QKeySequence(Qt::CTRL | Qt::Key_Z), ID_EDIT_UNDO},
        {QKeySequence(Qt::ALT | Qt::Key_Backspace), ID_EDIT_UNDO},
        {QKeySequence(Qt::CTRL | Qt::Key_Y), ID_EDIT_REDO},
        {QKeySequence(Qt::CTRL | Qt::Key_X), ID_EDIT_CUT},
        {QKeySequence(Qt::SHIFT | Qt::Key_Delete), ID_EDIT_CUT},
        {QKeySequence(Qt::CTRL | Qt::Key_C), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_Insert), ID_EDIT_COPY},
        {QKeySequence(Qt::CTRL | Qt::Key_V), ID_EDIT_PASTE},
        {QKeySequence(Qt::SHIFT | Qt::Key_Insert), ID_EDIT_PASTE},
        {QKeySequence(Qt::Key_Delete), ID_DELETE_STOCK},
        {QKeySequence(Qt::Key_F5), ID_REFRESH},
        {QKeySequence(Qt::Key_F1), ID_HELP},
        {QKeySequence(Qt::SHIFT | Qt::Key_F1), ID_CONTEXT_HELP},
        {QKeySequence(Qt::Key_F6), ID_NEXT_PANE},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), ID_PREV_PANE},
    };
    for (const auto& k : keys)
        AddAccelerator(k.keys, k.id);
    // The Favorites drop-down has no command of its own: its key opens the menu.
    auto* favorites = new QShortcut(QKeySequence(kFavoritesKey), this);
    favorites->setContext(Qt::WindowShortcut);
    connect(favorites, &QShortcut::activated, this, &CMainFrame::PopUpFavoritesMenu);
}

void CMainFrame::PopUpFavoritesMenu() {
    QMenu* menu = m_pFavoritesButton ? m_pFavoritesButton->menu() : nullptr;
    if (!menu || menu->isVisible())
        return;
    // Where the arrow puts it: the button's bottom-left corner, one pixel lower.
    const QPoint at = m_pFavoritesButton->isVisible()
                          ? m_pFavoritesButton->mapToGlobal(QPoint(0, m_pFavoritesButton->height() + 1))
                          : GetMdiArea()->mapToGlobal(QPoint(0, 0));
    menu->popup(at);
    // The first entry chosen as a menu opened from the keyboard has it; a
    // sub-menu stays closed until Right or Enter opens it.
    QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
    QCoreApplication::sendEvent(menu, &down);
}

void CMainFrame::CreateToolBar() {
    m_pToolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_pToolBar->setObjectName(QStringLiteral("ToolBar"));
    m_pToolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_pToolBar->setIconSize(QSize(24, 24));
    for (const app::ToolButton& b : app::kToolButtons) {
        if (b.id == 0) {
            m_pToolBar->addSeparator();
            continue;
        }
        QAction* action = CreateCommandAction(b.id, QString::fromUtf16(b.label), m_pToolBar);
        action->setIcon(app::ToolIcon(b.id));
        action->setToolTip(b.id == ID_FAVORITES
                               ? QString::fromUtf16(b.tip) + QStringLiteral(" (") +
                                     QKeySequence(kFavoritesKey).toString(QKeySequence::NativeText) + u')'
                               : QString::fromUtf16(b.tip));
        m_pToolBar->addAction(action);
        AddIdleUpdateAction(action);
        auto* button = qobject_cast<QToolButton*>(m_pToolBar->widgetForAction(action));
        if (button) {
            // Never narrower than its label: a bar too short for every button moves the last
            // ones into its overflow menu instead of cutting their labels.
            button->setMinimumWidth(std::clamp(button->sizeHint().width(), 50, 150));
            button->setMaximumWidth(150);
        }
        if (b.id == ID_FAVORITES && button) {
            m_pFavoritesButton = button;
            auto* menu = new QMenu(button);
            menu->setObjectName(QStringLiteral("FavoritesMenu"));
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
            // Built anew from the Favorites folder each time it opens.
            connect(menu, &QMenu::aboutToShow, this,
                    [this, menu] { m_pFrameCommands->RebuildFavoritesMenu(menu); });
        }
    }
    addToolBar(Qt::TopToolBarArea, m_pToolBar);
}

void CMainFrame::CreateAnimation() {
    m_pAnimationBar = new QToolBar(QStringLiteral("Animation"), this);
    m_pAnimationBar->setObjectName(QStringLiteral("AnimationBar"));
    m_pAnimation = new CBusyAnimation(m_pAnimationBar);
    m_pAnimationBar->addWidget(m_pAnimation);
    addToolBar(Qt::TopToolBarArea, m_pAnimationBar);
}

void CMainFrame::CreateAddressBar() {
    addToolBarBreak(Qt::TopToolBarArea);
    m_pAddressBar = new QToolBar(QStringLiteral("Address"), this);
    m_pAddressBar->setObjectName(QStringLiteral("AddressBar"));
    auto* label = new QLabel(QStringLiteral("Address"), m_pAddressBar);
    label->setContentsMargins(4, 0, 4, 0);
    m_pAddressBox = new QComboBox(m_pAddressBar);
    m_pAddressBox->setObjectName(QStringLiteral("AddressBox"));
    m_pAddressBox->setEditable(true);
    m_pAddressBox->setInsertPolicy(QComboBox::NoInsert);
    m_pAddressBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pAddressBox->setMinimumContentsLength(40);
    label->setBuddy(m_pAddressBox);
    m_pAddressHistory = new CAddressBox(
        m_pAddressBox, [this](const QString& address) { m_pFrameCommands->OpenInBrowser(address); }, this);
    m_pAddressBar->addWidget(label);
    m_pAddressBar->addWidget(m_pAddressBox);
    addToolBar(Qt::TopToolBarArea, m_pAddressBar);
}

void CMainFrame::CreateStatusBar() {
    QStatusBar* bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    m_pSourcePane = new QLabel(bar);
    m_pSourcePane->setObjectName(QStringLiteral("SourcePane"));
    m_pSourcePane->hide();
    const auto lockPane = [bar](const char16_t* name, const char16_t* text) {
        auto* pane = new QLabel(bar);
        pane->setObjectName(QString::fromUtf16(name));
        pane->setAlignment(Qt::AlignCenter);
        // As wide as its text whether the key is on or off, so the panes beside it stay put.
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QString::fromUtf16(text)) + 8);
        pane->setProperty("lockText", QString::fromUtf16(text));
        return pane;
    };
    m_pCapsPane = lockPane(u"CapsPane", u"CAP");
    m_pNumPane = lockPane(u"NumPane", u"NUM");
    m_pScrollPane = lockPane(u"ScrollPane", u"SCRL");
    m_pDatePane = new QLabel(bar);
    m_pDatePane->setObjectName(QStringLiteral("DatePane"));
    m_pTimePane = new QLabel(bar);
    m_pTimePane->setObjectName(QStringLiteral("TimePane"));
    m_pNoticePane = new CStatusNotePane(bar);
    bar->addWidget(m_pNoticePane, 1);
    bar->addPermanentWidget(m_pSourcePane);
    for (QLabel* pane : {m_pCapsPane, m_pNumPane, m_pScrollPane, m_pDatePane, m_pTimePane})
        bar->addPermanentWidget(pane);
    UpdateClock();
    // A lock key shows at once, not at the next tick of the clock.
    qApp->installEventFilter(new app::CLockKeyWatch(this));
    m_nClockTimer = startTimer(kClockIntervalMs);
}

void CMainFrame::CreateSummaryBar() {
    m_pSummaryBar = new CSummaryBar(this);
    addDockWidget(Qt::RightDockWidgetArea, m_pSummaryBar);
    resizeDocks({m_pSummaryBar}, {m_pSummaryBar->widget()->minimumWidth()}, Qt::Horizontal);
}

void CMainFrame::SetQuoteSourceNote(const QString& text) {
    m_pSourcePane->setText(text);
    m_pSourcePane->setVisible(!text.isEmpty());
}

void CMainFrame::SetStatusNote(const QString& key, const QString& shortText, const QString& fullText) {
    m_pNoticePane->SetNote(key, shortText, fullText);
}

void CMainFrame::ShowNotice(const QString& text) {
    SetStatusNote(QStringLiteral("notice"), text, text);
}

void CMainFrame::timerEvent(QTimerEvent* event) {
    if (event->timerId() == m_nClockTimer) {
        UpdateClock();
        return;
    }
    CMDIFrameWnd::timerEvent(event);
}

void CMainFrame::UpdateClock() {
    const COleDateTime now = COleDateTime::GetCurrentTime();
    m_pDatePane->setText(now.Format(QStringLiteral("%x")));
    m_pTimePane->setText(now.Format(QStringLiteral("%X")));
    UpdateLockKeys();
}

void CMainFrame::SetLockKeyReader(std::function<LockKeys()> reader) {
    m_lockKeyReader = std::move(reader);
    UpdateLockKeys();
}

void CMainFrame::UpdateLockKeys() {
    if (!m_pCapsPane)
        return;
    const LockKeys keys = m_lockKeyReader ? m_lockKeyReader() : LockKeys();
    const std::pair<QLabel*, bool> panes[] = {
        {m_pCapsPane, keys.caps}, {m_pNumPane, keys.num}, {m_pScrollPane, keys.scroll}};
    for (const auto& [pane, on] : panes) {
        const QString text = on ? pane->property("lockText").toString() : QString();
        if (pane->text() != text)
            pane->setText(text);
    }
}

bool CMainFrame::IsToolBarShown() const {
    return m_pToolBar && !m_pToolBar->isHidden();
}

void CMainFrame::OnToggleToolBar() {
    // The tool bar, the animation and the address box go and come together.
    const bool show = !IsToolBarShown();
    m_pToolBar->setVisible(show);
    m_pAnimationBar->setVisible(show);
    m_pAddressBar->setVisible(show);
}

void CMainFrame::SendNotify(int message, const FrameNotifyParam& param) {
    switch (message) {
    case WM_QUOTE_BUSY:
        if (param.value)
            m_pAnimation->Play();
        else
            m_pAnimation->Stop();
        return;
    case WM_PORTFOLIO_SUMMARY:
    case WM_HISTORY_SUMMARY:
    case WM_WATCH_SUMMARY:
        ShowSummaryOf(message, param.pUserObj);
        return;
    case WM_ADDRESS_VISITED:
        OnAddressVisited(param.text);
        return;
    case WM_RELOAD_PORTFOLIOS:
        OnReloadPortfolios();
        return;
    case WM_OPEN_BROKER_PAGE:
        m_pFrameCommands->OpenBrokerPage();
        return;
    default:
        return;
    }
}

void CMainFrame::ShowSummaryOf(int message, const CUserObj* user) {
    if (!user) {
        m_pSummaryBar->Clear();
        return;
    }
    CSummary summary = message == WM_PORTFOLIO_SUMMARY ? PortfolioSummary(*user)
                       : message == WM_HISTORY_SUMMARY ? HistorySummary(*user)
                                                       : WatchSummary(*user);
    m_strTotal = summary.m_strTotal;
    m_strTotalValue = summary.m_strTotalValue;
    m_strGrandTotal = summary.m_strGrandTotal;
    m_pSummaryBar->ShowSummary(summary);
}

void CMainFrame::OnAddressVisited(const QString& address) {
    if (address.isEmpty())
        return;
    m_pAddressHistory->OnAddressVisited(address);
    m_pAnimation->Stop();
}

void CMainFrame::OnReloadPortfolios() {
    CDocTemplate* tmpl = m_pTavinelApp->m_pPortfolioTemplate;
    if (!tmpl)
        return;
    const std::vector<CDocument*> docs = tmpl->GetDocuments();
    for (CDocument* doc : docs) {
        // A window whose last save failed holds changes the file lacks: reading the
        // file would drop them.
        auto* portfolio = dynamic_cast<CTavinelDoc*>(doc);
        if (portfolio && !portfolio->HasUnsavedChanges() && portfolio->LoadFromFile())
            portfolio->UpdateAllViews(nullptr);
    }
}

void CMainFrame::OnActivateChild(CChildFrame* activated, CChildFrame* deactivated) {
    CMDIFrameWnd::OnActivateChild(activated, deactivated);
    UpdateMenuBar();
    PostUpdateFrameTitle();
}

void CMainFrame::OnContextHelp(UINT id) {
    m_pFrameCommands->ShowCommandHelp(id);
}

void CMainFrame::OnUpdateFrameTitle() {
    UpdateCaption();
}

void CMainFrame::OnInitMenuPopup(QMenu* popup, int index, bool sysMenu) {
    CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
    if (sysMenu)
        return;
    for (QAction* action : popup->actions()) {
        switch (action->data().toUInt()) {
        case ID_BROKER_PAGE:
            action->setText(m_pTavinelApp->m_strBrokerText);
            break;
        case ID_BROKER_PAGE_IN_BROWSER:
            action->setText(m_pTavinelApp->m_strBrokerText + QStringLiteral(" in &Browser"));
            break;
        case ID_OTHER_TOOL:
            action->setText(m_pTavinelApp->m_strToolDescription);
            break;
        default:
            break;
        }
    }
}

QList<QMenu*>& CMainFrame::MenusFor(UINT resource) {
    auto it = m_menus.find(resource);
    if (it == m_menus.end())
        it = m_menus.insert(resource, BuildMenuBar(this, resource));
    return *it;
}

void CMainFrame::UpdateMenuBar() {
    UINT resource = IDR_MAINFRAME;
    // A closed window is hidden; a window opened before the main window shows is not.
    CChildFrame* active = MDIGetActive();
    if (active && !active->isHidden()) {
        if (CView* view = active->GetActiveView(); view && view->GetDocTemplate())
            resource = view->GetDocTemplate()->GetResourceID();
    }
    if (resource != m_nMenuResource) {
        m_nMenuResource = resource;
        QMenuBar* bar = menuBar();
        bar->clear();
        for (QMenu* menu : MenusFor(resource))
            bar->addMenu(menu);
    }
    UpdateCaption();
}

void CMainFrame::UpdateCaption() {
    CChildFrame* active = MDIGetActive();
    CView* view = active && !active->isHidden() ? active->GetActiveView() : nullptr;
    QString caption = QStringLiteral("Tavinel");
    if (view && view->GetDocument() && !view->GetDocument()->GetTitle().isEmpty()) {
        // A maximised window has no caption of its own: its name goes in brackets.
        const QString title = view->GetDocument()->GetTitle();
        caption += active->isMaximized() ? QString(QStringLiteral(" - [") + title + u']')
                                         : QString(QStringLiteral(" - ") + title);
        caption += CChildFrame::CaptionSuffix();
    }
    if (windowTitle() != caption)
        setWindowTitle(caption);
}

void CMainFrame::SaveBarState() {
    m_pTavinelApp->GetProfile().WriteProfileString(QString::fromUtf16(kBarStateSection),
                                                   QStringLiteral("State"),
                                                   QString::fromLatin1(saveState().toBase64()));
}

void CMainFrame::RestoreBarState() {
    const QString state = m_pTavinelApp->GetProfile().GetProfileString(QString::fromUtf16(kBarStateSection),
                                                                       QStringLiteral("State"));
    if (!state.isEmpty())
        restoreState(QByteArray::fromBase64(state.toLatin1()));
}

void CMainFrame::SavePlacement() {
    SaveWindowPlacement(m_pTavinelApp->GetProfile(), this, app::kWindowKey);
}

bool CMainFrame::OnClose() {
    // The address history, then the bars' state, kept whatever "Save Workspace"
    // says; the framework's close then records the workspace and closes every document.
    m_pAddressHistory->Save(m_pTavinelApp->GetProfile());
    SaveBarState();
    if (!CMDIFrameWnd::OnClose())
        return false;
    SavePlacement();
    killTimer(m_nClockTimer);
    m_nClockTimer = 0;
    return true;
}
