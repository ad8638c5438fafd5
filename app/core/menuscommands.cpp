#include "menuscommands.h"

#include "aboutdlg.h"
#include "appsettings.h"
#include "browserview.h"
#include "commandids.h"
#include "favorites.h"
#include "favoritesmenu.h"
#include "mdiframe.h"
#include "prompt.h"
#include "settingssheet.h"
#include "shellopen.h"
#include "winapp.h"
#include "windowmenu.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QKeyEvent>
#include <QMenu>
#include <QUrl>

namespace app {
namespace {

constexpr UINT kHelpCommandBase = 0x10000; // help context of a menu command

class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};

} // namespace
} // namespace app

QString ProgramHelpFolder() {
    return QDir(QCoreApplication::applicationDirPath()).absolutePath() + u'/';
}

CFrameCommands::CFrameCommands(Context context, QObject* parent)
    : QObject(parent), m_ctx(std::move(context)) {
    OnCommandId(ID_BROKER_PAGE,
                [this] { OpenInBrowser(m_ctx.settings ? m_ctx.settings->m_strBrokerURL : QString()); });
    OnCommandId(ID_BROKER_PAGE_IN_BROWSER, [this] {
        if (m_ctx.settings)
            OpenWithShell(m_ctx.settings->m_strBrokerURL);
    });
    OnCommandId(ID_OTHER_TOOL, [this] { OnOtherTool(); });
    OnCommandId(
        ID_ADD_FAVORITE, [this] { OnAddFavorite(); },
        [this](CCmdUI& ui) { ui.Enable(ActiveBrowserWithPage() != nullptr); });
    OnCommandId(ID_SETTINGS, [this] {
        if (m_ctx.settings && m_ctx.app)
            EditSettings(*m_ctx.settings, m_ctx.app->GetProfile(), m_ctx.app->GetPrompt(),
                         m_ctx.settingsViewTypes ? m_ctx.settingsViewTypes() : std::vector<CDocTemplate*>(),
                         m_ctx.frame);
    });
    OnCommandId(ID_MAKER_WEB_SITE, [this] { OpenWithShell(CAboutDlg::MakerWebSite()); });
    OnCommandRange(ID_FAVORITE_FIRST, ID_FAVORITE_LAST, [this](UINT id) { OnFavorite(id); });
    OnCommandId(ID_HELP_FINDER, [this] { ShowHelp(0); });
    // F1 outside a menu: the guide's first page (Shift+F1 is the main window's help mode).
    OnCommandId(ID_HELP, [this] { ShowHelp(0); });
}

CBrowserView* CFrameCommands::OpenInBrowser(const QString& address, BrowserShow show) {
    CDocTemplate* type = m_ctx.browserType ? m_ctx.browserType() : nullptr;
    return OpenInBuiltInBrowser(type, m_ctx.frame, address, show,
                                m_ctx.app ? m_ctx.app->GetPrompt() : nullptr);
}

void CFrameCommands::OpenBrokerPage() {
    OpenInBrowser(m_ctx.settings ? m_ctx.settings->m_strBrokerURL : QString(), BrowserShow::AsIs);
}

void CFrameCommands::OpenWithShell(const QString& target) {
    if (!m_ctx.shell || target.trimmed().isEmpty())
        return;
    const QUrl url = QUrl::fromUserInput(target.trimmed());
    const bool web = url.scheme() == u"http" || url.scheme() == u"https";
    if (web && !m_ctx.shell->HasWebBrowser()) {
        // The desktop's handler would fail in its log only: the user is told here.
        if (IPrompt* prompt = m_ctx.app ? m_ctx.app->GetPrompt() : nullptr)
            prompt->MessageBox(
                QStringLiteral("No web browser is set up on this computer to open %1.\n\nChoose a default "
                               "web browser in the desktop's settings; View > %2 opens the page in "
                               "Tavinel's own browser.")
                    .arg(target.trimmed(),
                         m_ctx.settings ? m_ctx.settings->m_strBrokerText : QStringLiteral("Datek")),
                MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    app::CWaitCursor wait;
    m_ctx.shell->Open(target.trimmed());
}

void CFrameCommands::OnOtherTool() {
    if (!m_ctx.settings || !m_ctx.shell)
        return;
    const CToolLaunch plan = PlanToolCommand(m_ctx.settings->m_strToolCommand);
    app::CWaitCursor wait;
    RunToolCommand(plan, *m_ctx.shell, m_ctx.app ? m_ctx.app->GetPrompt() : nullptr, m_ctx.startProgram);
}

void CFrameCommands::OnFavorite(UINT id) {
    const qsizetype index = qsizetype(id - ID_FAVORITE_FIRST);
    if (index < m_favoriteUrls.size())
        OpenInBrowser(m_favoriteUrls[index]);
}

void CFrameCommands::RebuildFavoritesMenu(QMenu* menu) {
    CFavoritesMenu model;
    // The list keeps what it held beyond this menu: indexes 0 to n - 1 are the menu's.
    BuildFavoritesMenu(m_ctx.favoritesFolder, 0, model, m_favoriteUrls);
    const QFont font = m_ctx.frame ? m_ctx.frame->font() : QApplication::font();
    FillFavoritesMenu(menu, model, font, [this](UINT id, const QString& text, QMenu* parent) {
        if (m_ctx.frame)
            return m_ctx.frame->CreateCommandAction(id, text, parent);
        auto* action = new QAction(text, parent);
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return action;
    });
}

CBrowserView* CFrameCommands::ActiveBrowserWithPage() const {
    auto* view = m_ctx.frame ? dynamic_cast<CBrowserView*>(m_ctx.frame->GetActiveView()) : nullptr;
    IBrowserControl* control = view ? view->GetBrowserControl() : nullptr;
    return control && control->LocationURL().isValid() && !control->LocationURL().isEmpty() ? view : nullptr;
}

void CFrameCommands::OnAddFavorite() {
    CBrowserView* view = ActiveBrowserWithPage();
    IPrompt* prompt = m_ctx.app ? m_ctx.app->GetPrompt() : nullptr;
    if (!view || !prompt)
        return;
    const QUrl url = view->GetBrowserControl()->LocationURL();
    QDir().mkpath(m_ctx.favoritesFolder);
    FileDialogRequest request;
    request.open = false;
    request.title = QStringLiteral("Add Current Page to Favorites");
    request.filter = QStringLiteral("Internet Shortcuts (*.url)");
    request.directory = m_ctx.favoritesFolder;
    request.defaultName = FavoriteFileName(view->GetBrowserControl()->LocationName(), url);
    QString path = prompt->FileDialog(request);
    if (path.isEmpty())
        return;
    if (!path.endsWith(QLatin1String(".url"), Qt::CaseInsensitive))
        path += QStringLiteral(".url");
    QString error;
    if (!WriteInternetShortcut(path, url, &error))
        prompt->MessageBox(QStringLiteral("The favorite could not be saved as %1:\n%2").arg(path, error),
                           MB_OK | MB_ICONEXCLAMATION);
}

QString CFrameCommands::HelpAddress(UINT context) const {
    QString folder = m_ctx.helpFolder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString page = QStringLiteral("file://") + folder + QStringLiteral("default.htm");
    if (context == 0)
        return page;
    return page + QStringLiteral("#0x") +
           QStringLiteral("%1").arg(context, 5, 16, QLatin1Char('0')).toUpper();
}

void CFrameCommands::ShowHelp(UINT context) {
    // Help never shrinks a maximised browser window.
    OpenInBrowser(HelpAddress(context), BrowserShow::RestoreIfMinimized);
}

void CFrameCommands::ShowCommandHelp(UINT id) {
    if (id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST)
        id = ID_FILE_MRU_FILE1;
    else if (id >= ID_WINDOW_CHILD_FIRST && id <= ID_WINDOW_CHILD_LAST)
        id = ID_WINDOW_CHILD_FIRST;
    else if (id >= ID_FAVORITE_FIRST && id <= ID_FAVORITE_LAST)
        id = ID_FAVORITES;
    ShowHelp(id == 0 ? 0 : app::kHelpCommandBase + id);
}

bool CFrameCommands::HelpOnMenuItem(QMenu* menu) {
    QAction* item = menu ? menu->activeAction() : nullptr;
    if (!item || item->menu() || item->isSeparator())
        return false;
    bool ok = false;
    const UINT id = item->data().toUInt(&ok);
    if (!ok || id == 0)
        return false;
    // The menus close first, as they do when an item is chosen.
    for (QWidget* w = menu; w;) {
        auto* m = qobject_cast<QMenu*>(w);
        if (!m)
            break;
        QWidget* parentMenu = m->parentWidget();
        m->hide();
        w = parentMenu;
    }
    ShowCommandHelp(id);
    return true;
}

bool CFrameCommands::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_F1) {
        if (auto* menu = qobject_cast<QMenu*>(watched)) {
            // A help request on anything but an item does nothing.
            HelpOnMenuItem(menu);
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
