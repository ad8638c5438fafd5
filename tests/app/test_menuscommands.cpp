// The main window's own commands on a small application with the browser
// type: the Favorites drop-down, the broker page in both browsers, the other
// tool, the maker's web site and help pages.
#include "appsettings.h"
#include "browserdoc.h"
#include "browserengine.h"
#include "browserview.h"
#include "childframe.h"
#include "commandids.h"
#include "doctemplate.h"
#include "fakebrowsercontrol.h"
#include "mdiframe.h"
#include "menuscommands.h"
#include "profile.h"
#include "scriptedprompt.h"
#include "shellopen.h"
#include "winapp.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace {

class CRecordingShell : public IShellOpen {
public:
    void Open(const QString& target) override { opened << target; }
    bool HasWebBrowser() const override { return browser; }
    QStringList opened;
    bool browser = true;
};

// A main window that hands its commands on to the frame commands, as the
// program's main window does.
class CCommandFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    using CMDIFrameWnd::CMDIFrameWnd;
    bool OnCommand(UINT id) override {
        return CMDIFrameWnd::OnCommand(id) || (m_pCommands && m_pCommands->OnCommand(id));
    }
    bool OnUpdateCommand(CCmdUI& ui) override {
        return CMDIFrameWnd::OnUpdateCommand(ui) || (m_pCommands && m_pCommands->OnUpdateCommand(ui));
    }
    CFrameCommands* m_pCommands = nullptr;
};

class CMenuApp : public CWinApp {
public:
    CMenuApp(CProfile& profile, IPrompt& prompt) : CWinApp(profile, prompt) {
        m_pBrowser = AddDocTemplate(std::make_unique<CDocTemplate>(
            135,
            QStringLiteral(
                "Kestrune Browser\nBrowser\nBrowser\nBrowser Files (*.htm)\n.htm\nBrowser.Document\nBrowser "
                "Document\n"),
            [] { return std::make_unique<CBrowserDoc>(); }, [](CDocument*) { return new CBrowserView; }));
    }
    CDocTemplate* m_pBrowser;
};

void WriteShortcut(const QString& path, const QString& url) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly))
        qFatal("cannot write shortcut");
    f.write("[InternetShortcut]\nURL=" + url.toUtf8() + "\n");
}

} // namespace

class TestMenusCommands : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CProfile> m_profile;
    CScriptedPrompt m_prompt;
    CAppSettings m_settings;
    CRecordingShell m_shell;
    std::unique_ptr<CMenuApp> m_app;
    std::unique_ptr<CCommandFrame> m_frame;
    std::unique_ptr<CFrameCommands> m_commands;
    QList<QPair<QString, QStringList>> m_started;

    QString Favorites() const { return m_dir->filePath(QStringLiteral("Favorites")); }
    CBrowserView* Browser() const {
        const auto& docs = m_app->m_pBrowser->GetDocuments();
        return docs.empty() ? nullptr : dynamic_cast<CBrowserView*>(docs.front()->GetViews().value(0));
    }
    QStringList Navigations() const {
        CBrowserView* view = Browser();
        return view ? static_cast<CFakeControl*>(view->GetBrowserControl())->m_calls : QStringList();
    }

private slots:
    void initTestCase() {
        SetBrowserControlFactory(
            [](QWidget* parent, IBrowserEvents* events) { return new CFakeControl(parent, events); });
    }
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_profile = std::make_unique<CProfile>(m_dir->filePath(QStringLiteral("settings.ini")));
        m_prompt.clear();
        m_shell.opened.clear();
        m_shell.browser = true;
        m_started.clear();
        m_settings = CAppSettings();
        m_app = std::make_unique<CMenuApp>(*m_profile, m_prompt);
        m_frame = std::make_unique<CCommandFrame>(m_app.get());
        m_app->SetMainWnd(m_frame.get());
        CFrameCommands::Context ctx;
        ctx.app = m_app.get();
        ctx.settings = &m_settings;
        ctx.frame = m_frame.get();
        ctx.shell = &m_shell;
        ctx.browserType = [this] { return m_app->m_pBrowser; };
        ctx.favoritesFolder = Favorites();
        ctx.helpFolder = m_dir->path() + u'/';
        ctx.startProgram = [this](const QString& program, const QStringList& args) {
            m_started.append({program, args});
            return true;
        };
        m_commands = std::make_unique<CFrameCommands>(ctx);
        m_frame->m_pCommands = m_commands.get();
        m_frame->resize(800, 600);
        m_frame->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_frame.get()));
    }
    void cleanup() {
        m_app->CloseAllDocuments();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_frame.reset();
        m_commands.reset();
        m_app.reset();
    }

    void theFavoritesDropDown() {
        WriteShortcut(Favorites() + u"/b.url", QStringLiteral("http://127.0.0.1/b"));
        WriteShortcut(Favorites() + u"/A.url", QStringLiteral("http://127.0.0.1/a"));
        WriteShortcut(Favorites() + u"/Zed/c.url", QStringLiteral("http://127.0.0.1/c"));
        WriteShortcut(Favorites() + u"/Upper.URL", QStringLiteral("http://127.0.0.1/upper"));
        QDir().mkpath(Favorites() + u"/Nothing");
        QMenu menu;
        m_commands->RebuildFavoritesMenu(&menu);
        const QList<QAction*> items = menu.actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QStringLiteral("Zed"));
        QVERIFY(items[0]->menu());
        QCOMPARE(items[0]->menu()->actions().size(), 1);
        QCOMPARE(items[0]->menu()->actions()[0]->text(), QStringLiteral("c"));
        QCOMPARE(items[0]->menu()->actions()[0]->data().toUInt(), 3586u);
        QCOMPARE(items[1]->text(), QStringLiteral("A"));
        QCOMPARE(items[1]->data().toUInt(), 3584u);
        QCOMPARE(items[2]->text(), QStringLiteral("b"));
        QCOMPARE(items[2]->data().toUInt(), 3585u);

        // Choosing b opens it in the built-in browser.
        items[2]->trigger();
        QVERIFY(Browser());
        QCOMPARE(Navigations().last(), QStringLiteral("navigate http://127.0.0.1/b"));
        items[0]->menu()->actions()[0]->trigger();
        QCOMPARE(Navigations().last(), QStringLiteral("navigate http://127.0.0.1/c"));
        QCOMPARE(m_app->m_pBrowser->GetDocuments().size(), size_t(1));
    }

    void longTitlesAreShortenedToTheMenuWidth() {
        const QString title =
            QStringLiteral("A very long favourite title ") + QString(80, u'x') + QStringLiteral(" & more");
        WriteShortcut(Favorites() + u'/' + title + QStringLiteral(".url"),
                      QStringLiteral("http://127.0.0.1/long"));
        WriteShortcut(Favorites() + QStringLiteral("/Q&A.url"), QStringLiteral("http://127.0.0.1/qa"));
        QMenu menu;
        m_commands->RebuildFavoritesMenu(&menu);
        QCOMPARE(menu.actions().size(), 2);
        const QString shortened = menu.actions()[0]->text();
        QVERIFY(shortened.endsWith(QLatin1String("...")));
        QVERIFY(shortened.startsWith(QLatin1String("A very long")));
        QVERIFY(QFontMetrics(m_frame->font()).horizontalAdvance(shortened) <= 320);
        QCOMPARE(menu.actions()[0]->toolTip(), title);
        QCOMPARE(menu.actions()[1]->text(), QStringLiteral("Q&&A"));
    }

    void noFavoritesGiveAnEmptyMenu() {
        QMenu menu;
        m_commands->RebuildFavoritesMenu(&menu);
        QCOMPARE(menu.actions().size(), 1);
        QCOMPARE(menu.actions()[0]->text(), QStringLiteral("(Empty)"));
        QVERIFY(!menu.actions()[0]->isEnabled());
    }

    void addCurrentPage() {
        QVERIFY(!m_frame->IsCommandEnabled(ID_ADD_FAVORITE));
        CBrowserView* view = m_commands->OpenInBrowser(QStringLiteral("http://127.0.0.1/quote?s=IBM"));
        QVERIFY(view);
        m_frame->MDIActivate(view->GetParentFrame());
        // Nothing loaded yet: nothing to add.
        QVERIFY(!m_frame->IsCommandEnabled(ID_ADD_FAVORITE));
        static_cast<CFakeControl*>(view->GetBrowserControl())
            ->Load(QUrl(QStringLiteral("http://127.0.0.1/quote?s=IBM")),
                   QStringLiteral("IBM: Quote | Summary"));
        QVERIFY(m_frame->IsCommandEnabled(ID_ADD_FAVORITE));
        m_prompt.PushFileName(Favorites() + QStringLiteral("/IBM Quote"));
        QVERIFY(m_frame->ExecuteCommand(ID_ADD_FAVORITE));
        QCOMPARE(m_prompt.fileRequests.size(), 1);
        const FileDialogRequest& asked = m_prompt.fileRequests[0];
        QVERIFY(!asked.open);
        QCOMPARE(asked.title, QStringLiteral("Add Current Page to Favorites"));
        QCOMPARE(asked.directory, Favorites());
        QCOMPARE(asked.defaultName, QStringLiteral("IBM Quote Summary.url"));
        QCOMPARE(asked.filter, QStringLiteral("Internet Shortcuts (*.url)"));
        QVERIFY(m_prompt.asked.isEmpty());
        // The Favorites drop-down shows it at once.
        QMenu menu;
        m_commands->RebuildFavoritesMenu(&menu);
        QCOMPARE(menu.actions().size(), 1);
        QCOMPARE(menu.actions()[0]->text(), QStringLiteral("IBM Quote"));
        QCOMPARE(m_commands->FavoriteUrls().value(0), QStringLiteral("http://127.0.0.1/quote?s=IBM"));
        // Cancelled: nothing written.
        QVERIFY(m_frame->ExecuteCommand(ID_ADD_FAVORITE));
        QCOMPARE(QDir(Favorites()).entryList(QDir::Files), QStringList{QStringLiteral("IBM Quote.url")});
    }

    void aScriptFavoriteIsRefused() {
        WriteShortcut(Favorites() + u"/evil.url", QStringLiteral("javascript:alert(1)"));
        QMenu menu;
        m_commands->RebuildFavoritesMenu(&menu);
        menu.actions()[0]->trigger();
        QVERIFY(!Browser());
        QCOMPARE(m_prompt.asked.size(), 1);
        QVERIFY(m_prompt.asked[0].text.contains(QLatin1String("javascript:alert(1)")));
    }

    void theBrokerPageInTheBuiltInBrowser() {
        m_settings.m_strBrokerURL = QStringLiteral("http://127.0.0.1:9/broker");
        QVERIFY(m_frame->ExecuteCommand(ID_BROKER_PAGE));
        CBrowserView* view = Browser();
        QVERIFY(view);
        QCOMPARE(Navigations(), (QStringList{QStringLiteral("navigate about:blank"),
                                             QStringLiteral("navigate http://127.0.0.1:9/broker")}));
        // Minimized, it comes back; the same window serves again.
        view->GetParentFrame()->showMinimized();
        QVERIFY(m_frame->ExecuteCommand(ID_BROKER_PAGE));
        QCOMPARE(Browser(), view);
        QVERIFY(!view->GetParentFrame()->isMinimized());
        QVERIFY(m_shell.opened.isEmpty());
    }

    void aBrowserDocumentWithoutItsWindowGetsANewOne() {
        QVERIFY(m_frame->ExecuteCommand(ID_BROKER_PAGE));
        CDocument* doc = m_app->m_pBrowser->GetDocuments().front();
        m_app->m_pBrowser->CreateNewFrame(doc);
        QCOMPARE(doc->GetViews().size(), 2);
        m_commands->OpenInBrowser(QStringLiteral("http://127.0.0.1/again"));
        QCOMPARE(m_app->m_pBrowser->GetDocuments().size(), size_t(1));
    }

    void theOutsideBrowserAndTheMakersSite() {
        m_settings.m_strBrokerURL = QStringLiteral("https://broker.example/");
        QVERIFY(m_frame->ExecuteCommand(ID_BROKER_PAGE_IN_BROWSER));
        QVERIFY(m_frame->ExecuteCommand(ID_MAKER_WEB_SITE));
        QCOMPARE(m_shell.opened, (QStringList{QStringLiteral("https://broker.example/"),
                                              QStringLiteral("https://www.kestrune.example/")}));
        QVERIFY(!Browser());
    }

    void withoutAWebBrowserTheUserIsTold() {
        m_shell.browser = false;
        m_settings.m_strBrokerURL = QStringLiteral("https://broker.example/");
        m_settings.m_strBrokerText = QStringLiteral("Datek");
        QVERIFY(m_frame->ExecuteCommand(ID_BROKER_PAGE_IN_BROWSER));
        QVERIFY(m_shell.opened.isEmpty());
        QCOMPARE(m_prompt.asked.size(), 1);
        QVERIFY(m_prompt.asked[0].text.contains(QLatin1String("No web browser is set up")));
        QVERIFY(m_prompt.asked[0].text.contains(QLatin1String("https://broker.example/")));
        QVERIFY(m_prompt.asked[0].text.contains(QLatin1String("View > Datek")));
        // A document of another kind still goes to the desktop's handler.
        m_settings.m_strBrokerURL = m_dir->filePath(QStringLiteral("page.htm"));
        QVERIFY(m_frame->ExecuteCommand(ID_BROKER_PAGE_IN_BROWSER));
        QCOMPARE(m_shell.opened.size(), 1);
        QCOMPARE(m_prompt.asked.size(), 1);
    }

    void aWebBrowserIsFoundAsTheDesktopsHandlerFindsIt_data() {
        QTest::addColumn<QString>("browserVariable");
        QTest::addColumn<QString>("desktopDefault");
        QTest::addColumn<QStringList>("onPath");
        QTest::addColumn<bool>("found");
        QTest::newRow("nothing") << QString() << QString() << QStringList{QStringLiteral("xdg-open")}
                                 << false;
        QTest::newRow("$BROWSER") << QStringLiteral("lynx") << QString() << QStringList() << true;
        QTest::newRow("the desktop's default")
            << QString() << QStringLiteral("firefox-esr.desktop") << QStringList() << true;
        QTest::newRow("a browser on the path")
            << QString() << QString() << QStringList{QStringLiteral("x-www-browser")} << true;
    }
    void aWebBrowserIsFoundAsTheDesktopsHandlerFindsIt() {
        QFETCH(QString, browserVariable);
        QFETCH(QString, desktopDefault);
        QFETCH(QStringList, onPath);
        QFETCH(bool, found);
        QCOMPARE(
            WebBrowserSetUp(
                [&](const char* name) { return qstrcmp(name, "BROWSER") == 0 ? browserVariable : QString(); },
                [&] { return desktopDefault; },
                [&](const QString& program) { return onPath.contains(program); }),
            found);
    }

    void theOtherTool() {
        m_settings.m_strToolCommand = QStringLiteral("/bin/sh -c 'exit 0'");
        QVERIFY(m_frame->ExecuteCommand(ID_OTHER_TOOL));
        QCOMPARE(m_started.size(), 1);
        QCOMPARE(m_started[0].first, QStringLiteral("/bin/sh"));
        QCOMPARE(m_started[0].second, (QStringList{QStringLiteral("-c"), QStringLiteral("exit 0")}));
        m_settings.m_strToolCommand = QStringLiteral("no-such-program-here --x");
        QVERIFY(m_frame->ExecuteCommand(ID_OTHER_TOOL));
        QCOMPARE(m_started.size(), 1);
        QCOMPARE(m_prompt.asked.size(), 1);
        QVERIFY(m_prompt.asked[0].text.contains(QLatin1String("no-such-program-here")));
    }

    void helpAddresses_data() {
        QTest::addColumn<UINT>("context");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("contents") << 0u << QString();
        QTest::newRow("About") << (0x10000u + ID_APP_ABOUT) << QStringLiteral("#0x1E140");
        QTest::newRow("Refresh") << (0x10000u + ID_REFRESH) << QStringLiteral("#0x18005");
        QTest::newRow("Summary Bar") << (0x10000u + ID_VIEW_SUMMARY_BAR) << QStringLiteral("#0x1006B");
        QTest::newRow("small number") << 0x2Au << QStringLiteral("#0x0002A");
    }
    void helpAddresses() {
        QFETCH(UINT, context);
        QFETCH(QString, anchor);
        QCOMPARE(m_commands->HelpAddress(context),
                 QStringLiteral("file://") + m_dir->path() + QStringLiteral("/default.htm") + anchor);
    }

    void helpTopicsNeverShrinkTheBrowser() {
        QVERIFY(m_frame->ExecuteCommand(ID_HELP_FINDER));
        CBrowserView* view = Browser();
        QVERIFY(view);
        QCOMPARE(Navigations().last(),
                 QStringLiteral("navigate ") +
                     QUrl::fromLocalFile(m_dir->path() + QStringLiteral("/default.htm")).toString());
        // A maximised window stays maximised; a minimised one comes back.
        view->GetParentFrame()->showMaximized();
        QVERIFY(m_frame->ExecuteCommand(ID_HELP_FINDER));
        QVERIFY(view->GetParentFrame()->isMaximized());
        view->GetParentFrame()->showMinimized();
        QVERIFY(m_frame->ExecuteCommand(ID_HELP_FINDER));
        QVERIFY(!view->GetParentFrame()->isMinimized());
    }

    void f1OnAMenuItemShowsItsPage() {
        QMenu* menu = m_frame->CreatePopupMenu(
            QStringLiteral("&Help"),
            {{ID_HELP_FINDER, u"&Help Topics"}, {0, nullptr}, {ID_APP_ABOUT, u"&About Tavinel..."}});
        qApp->installEventFilter(m_commands.get());
        menu->popup(QPoint(10, 10));
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 30000);
        // "&Help Topics" under the pointer (an item nobody handles is disabled and is never current).
        QAction* topics = menu->actions()[0];
        menu->setActiveAction(topics);
        QCOMPARE(menu->activeAction(), topics);
        QTest::keyClick(menu, Qt::Key_F1);
        qApp->removeEventFilter(m_commands.get());
        QVERIFY(!menu->isVisible());
        QVERIFY(Browser());
        QVERIFY(Navigations().last().endsWith(QLatin1String("/default.htm#0x1E143")));
        delete menu;
    }
};

QTEST_MAIN(TestMenusCommands)
#include "test_menuscommands.moc"
