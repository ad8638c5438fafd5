#pragma once
// The main window's commands that belong to no document window: the
// settings sheet (32825), the broker
// page in the built-in browser (32777) and in the desktop's browser (32784),
// the other tool (32837), the maker's web site (32782), the favourites
// (3584 + i) with the Favorites drop-down, and help pages shown in the
// built-in browser. The main window passes its commands here after its own.

#include "cmdtarget.h"
#include "menusbrowser.h"
#include "othertool.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

struct CAppSettings;
class CBrowserView;
class CDocTemplate;
class CMDIFrameWnd;
class CWinApp;
class IShellOpen;
class QMenu;

class CFrameCommands : public QObject, public CCmdTarget {
    Q_OBJECT
public:
    struct Context {
        CWinApp* app = nullptr;
        CAppSettings* settings = nullptr;
        CMDIFrameWnd* frame = nullptr;
        IShellOpen* shell = nullptr;
        // The browser document type (registered after the main window is made).
        std::function<CDocTemplate*()> browserType;
        // The types whose windows the settings sheet redraws (portfolio, stock watch).
        std::function<std::vector<CDocTemplate*>()> settingsViewTypes;
        QString favoritesFolder;     // the user's Favorites folder
        QString helpFolder;          // where default.htm is, with a trailing separator
        ProgramStarter startProgram; // empty: QProcess::startDetached
    };

    explicit CFrameCommands(Context context, QObject* parent = nullptr);

    // Opens address in the built-in browser (the address box, favourites, help).
    CBrowserView* OpenInBrowser(const QString& address, BrowserShow show = BrowserShow::RestoreIfMinimized);
    // WM_OPEN_BROKER_PAGE: the broker page in the built-in browser, as it is.
    void OpenBrokerPage();

    // Empties menu and builds it from the Favorites folder (the drop-down).
    void RebuildFavoritesMenu(QMenu* menu);
    const QStringList& FavoriteUrls() const { return m_favoriteUrls; }

    // "file://" + help folder + "default.htm", with "#0x%05X" of context when
    // it is not 0.
    QString HelpAddress(UINT context) const;
    // Shows that page in the built-in browser: a minimised window comes back,
    // a maximised one stays maximised.
    void ShowHelp(UINT context);
    // Help on a command (context help, F1 on a menu item): the page of its line,
    // context 0x10000 + the command; a recent file, a listed window or a
    // favourite has the line of its list. 0: the guide's first page.
    void ShowCommandHelp(UINT id);
    // A help request (F1) while a menu is open: the page of the item under the
    // pointer, whose context is 0x10000 + its command. True when it was one.
    bool HelpOnMenuItem(QMenu* menu);

    // Help requests on menu items: F1 inside an open menu of the application.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OpenWithShell(const QString& target);
    void OnOtherTool();
    void OnFavorite(UINT id);
    // Favorites > Add Current Page...: a shortcut to the active browser window's
    // page in the Favorites folder, under the name the user confirms.
    void OnAddFavorite();
    CBrowserView* ActiveBrowserWithPage() const;

    Context m_ctx;
    QStringList m_favoriteUrls; // index i belongs to command 3584 + i
};

// Where the help pages are: the program's own folder.
QString ProgramHelpFolder();
