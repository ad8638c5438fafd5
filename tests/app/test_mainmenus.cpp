// The main window's menus through the program itself: the settings sheet
// from the View menu, the broker page, the Favorites drop-down, the address
// box with its history and the help pages, all in the built-in browser
// (a test control in place of the web engine).
#include "addresshistorybox.h"
#include "appfixture.h"
#include "browserengine.h"
#include "browserview.h"
#include "commandids.h"
#include "doctemplate.h"
#include "fakebrowsercontrol.h"
#include "favorites.h"
#include "mainmenus.h"
#include "menuitems.h"
#include "printsetup.h"
#include "settingssheet.h"
#include "windowmenu.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QToolButton>

class TestMainMenus : public QObject {
    Q_OBJECT

    static CBrowserView* Browser(CTavinelApp& app) {
        const auto& docs = app.m_pBrowserTemplate->GetDocuments();
        return docs.empty() ? nullptr : dynamic_cast<CBrowserView*>(docs.front()->GetViews().value(0));
    }
    static QStringList Calls(CTavinelApp& app) {
        CBrowserView* view = Browser(app);
        return view ? static_cast<CFakeControl*>(view->GetBrowserControl())->m_calls : QStringList();
    }
    // The shortcuts b.url and A.url and a folder Zed holding c.url.
    static bool MakeFavorites(const QString& folder) {
        if (!QDir().mkpath(folder + QStringLiteral("/Zed")))
            return false;
        for (const auto& [name, url] :
             {std::pair{"/b.url", "http://127.0.0.1/b"}, std::pair{"/A.url", "http://127.0.0.1/a"},
              std::pair{"/Zed/c.url", "http://127.0.0.1/c"}}) {
            QFile f(folder + QLatin1String(name));
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write(QByteArray("[InternetShortcut]\r\nURL=") + url + "\r\n");
        }
        return true;
    }
    static QAction* MenuItem(CMainFrame& frame, UINT id) { return ::MenuItem(frame.menuBar(), id); }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        SetBrowserControlFactory(
            [](QWidget* parent, IBrowserEvents* events) { return new CFakeControl(parent, events); });
    }

    void propertiesRunsTheSettingsSheet() {
        CAppFixture fx;
        CTavinelApp& app = fx.Start();
        QAction* properties = MenuItem(fx.Frame(), ID_SETTINGS);
        QVERIFY(properties);
        QCOMPARE(properties->text(), QStringLiteral("Properties..."));
        QTimer::singleShot(0, [] {
            auto* sheet = qobject_cast<CSettings*>(QApplication::activeModalWidget());
            if (!sheet)
                qFatal("no settings sheet");
            auto* spin = sheet->findChild<CSpinEdit*>(QStringLiteral("portfolioMinutes"));
            spin->setValue(3);
            sheet->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        });
        fx.Frame().UpdateMenuItems(qobject_cast<QMenu*>(properties->parent()));
        QVERIFY(properties->isEnabled());
        properties->trigger();
        QCOMPARE(app.m_nStockViewInterval, 180000);
        QCOMPARE(fx.Profile().GetProfileInt(QStringLiteral("Settings\\Refresh Interval"),
                                            QStringLiteral("Stock View"), 0),
                 180000);
    }

    void theBrokerPageOpensInTheBuiltInBrowser() {
        CAppFixture fx;
        CTavinelApp& app = fx.Start();
        app.m_strBrokerURL = QStringLiteral("http://127.0.0.1:9/broker");
        QVERIFY(fx.Frame().ExecuteCommand(ID_BROKER_PAGE));
        QVERIFY(Browser(app));
        QCOMPARE(Calls(app).last(), QStringLiteral("navigate http://127.0.0.1:9/broker"));
        QCOMPARE(fx.Frame().GetMenuResource(), IDR_BROWSER);
        // The workspace's broker note opens the same window.
        fx.Frame().SendNotify(WM_OPEN_BROKER_PAGE);
        QCOMPARE(app.m_pBrowserTemplate->GetDocuments().size(), size_t(1));
        QCOMPARE(Calls(app).size(), 3);
    }

    void theFavoritesButtonsMenu() {
        CAppFixture fx;
        CTavinelApp& app = fx.Start();
        const QString folder = FavoritesFolder();
        QVERIFY(MakeFavorites(folder));
        QToolButton* button = fx.Frame().GetFavoritesButton();
        QVERIFY(button && button->menu());
        QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
        QMenu* menu = button->menu();
        menu->popup(button->mapToGlobal(button->rect().bottomLeft()));
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 30000);
        const QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QStringLiteral("Zed"));
        QCOMPARE(items[1]->data().toUInt(), 3584u);
        QCOMPARE(items[2]->data().toUInt(), 3585u);
        QCOMPARE(items[0]->menu()->actions()[0]->data().toUInt(), 3586u);
        menu->hide();
        items[1]->trigger();
        QCOMPARE(Calls(app).last(), QStringLiteral("navigate http://127.0.0.1/a"));
        QDir(folder).removeRecursively();
    }

    void theFavoritesKeyOpensTheDropDown_data() {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<UINT>("command");
        QTest::addColumn<QString>("address");
        QTest::newRow("first favourite") << QList<int>{Qt::Key_Down} << 3584u << QStringLiteral("/a");
        QTest::newRow("second favourite")
            << QList<int>{Qt::Key_Down, Qt::Key_Down} << 3585u << QStringLiteral("/b");
        QTest::newRow("in the sub-folder") << QList<int>{Qt::Key_Right} << 3586u << QStringLiteral("/c");
    }
    void theFavoritesKeyOpensTheDropDown() {
        QFETCH(QList<int>, keys);
        QFETCH(UINT, command);
        QFETCH(QString, address);
        CAppFixture fx;
        CTavinelApp& app = fx.Start();
        const QString folder = FavoritesFolder();
        QVERIFY(MakeFavorites(folder));
        CMainFrame& frame = fx.Frame();
        QVERIFY(QTest::qWaitForWindowActive(&frame));
        // Wide enough for every button of the tool bar.
        frame.resize(1600, 700);
        QToolButton* button = frame.GetFavoritesButton();
        QTRY_VERIFY_WITH_TIMEOUT(button->isVisible(), 30000);
        QVERIFY(button->toolTip().contains(QKeySequence(CMainFrame::kFavoritesKey).toString()));
        QMenu* menu = button->menu();
        QTest::keyClick(&frame, Qt::Key_I, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 30000);
        // Under the button, as its arrow opens it (kept on the screen), with the entries of the folder.
        const QPoint under = button->mapToGlobal(QPoint(0, button->height() + 1));
        const QRect screen = menu->screen()->geometry();
        QCOMPARE(menu->pos(), QPoint(std::min(under.x(), screen.right() + 1 - menu->width()), under.y()));
        const QList<QAction*> items = menu->actions();
        QCOMPARE(items.size(), 3);
        QCOMPARE(items[0]->text(), QStringLiteral("Zed"));
        QCOMPARE(items[1]->text(), QStringLiteral("A"));
        QCOMPARE(items[2]->text(), QStringLiteral("b"));
        QCOMPARE(menu->activeAction(), items[0]);
        QVERIFY(!items[0]->menu()->isVisible());

        QMenu* current = menu;
        for (int key : keys) {
            QTest::keyClick(current, Qt::Key(key));
            if (key == Qt::Key_Right) {
                current = items[0]->menu();
                QTRY_VERIFY_WITH_TIMEOUT(current->isVisible(), 30000);
            }
        }
        QVERIFY(current->activeAction());
        QCOMPARE(current->activeAction()->data().toUInt(), command);
        QTest::keyClick(current, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 30000);
        QCOMPARE(Calls(app).last(), QStringLiteral("navigate http://127.0.0.1") + address);

        // With the tool bar hidden the key still opens it, at the top of the windows.
        QVERIFY(frame.ExecuteCommand(ID_VIEW_TOOLBAR));
        QTest::keyClick(&frame, Qt::Key_I, Qt::ControlModifier);
        QTRY_VERIFY_WITH_TIMEOUT(menu->isVisible(), 30000);
        QCOMPARE(menu->pos(), frame.GetMdiArea()->mapToGlobal(QPoint(0, 0)));
        QTest::keyClick(menu, Qt::Key_Escape);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 30000);
        QDir(folder).removeRecursively();
    }

    static QMenu* TopMenu(CMainFrame& frame, const QString& title) {
        return ::TopMenu(frame.menuBar(), title);
    }

    void theWindowMenuListsEveryDocumentWindow() {
        CAppFixture fx;
        CTavinelApp& app = fx.Start();
        QVERIFY(app.OpenDocumentFile(fx.MakePortfolio(QStringLiteral("Demo Portfolio"), 10)));
        QVERIFY(app.OpenDocumentFile(
            fx.MakePortfolio(QStringLiteral("Demo Watch"), 0, {}, {}, QStringLiteral(".tvpw"))));
        QVERIFY(app.OpenDocumentFile(fx.MakePortfolio(QStringLiteral("Retire"), 5)));
        CMainFrame& frame = fx.Frame();
        QCOMPARE(frame.GetMenuResource(), IDR_PORTFOLIO);
        QMenu* window = TopMenu(frame, QStringLiteral("&Window"));
        QVERIFY(window);
        window->popup(frame.mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 30000);
        QStringList listed;
        QAction* checked = nullptr;
        for (QAction* a : window->actions()) {
            if (a->data().toUInt() >= ID_WINDOW_CHILD_FIRST && a->data().toUInt() <= ID_WINDOW_CHILD_LAST) {
                listed << a->text();
                if (a->isChecked())
                    checked = a;
            }
        }
        QCOMPARE(listed, (QStringList{QStringLiteral("&1 Portfolio: Demo Portfolio"),
                                      QStringLiteral("&2 Stock Watch: Demo Watch"),
                                      QStringLiteral("&3 Portfolio: Retire")}));
        QVERIFY(checked);
        QCOMPARE(checked->text(), QStringLiteral("&3 Portfolio: Retire"));
        // The stock watch comes to the front, with its own menu bar and caption.
        QTest::keyClick(window, Qt::Key_2);
        QTRY_VERIFY_WITH_TIMEOUT(!window->isVisible(), 30000);
        QCOMPARE(frame.GetMenuResource(), IDR_STOCKWATCH);
        QCOMPARE(frame.windowTitle(), QStringLiteral("Tavinel - Stock Watch: Demo Watch"));
        // Its own Window menu lists the same windows.
        window = TopMenu(frame, QStringLiteral("&Window"));
        window->popup(frame.mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY_WITH_TIMEOUT(window->isVisible(), 30000);
        QStringList checkedNow;
        for (QAction* a : window->actions()) {
            if (a->isChecked())
                checkedNow << a->text();
        }
        QCOMPARE(checkedNow, QStringList{QStringLiteral("&2 Stock Watch: Demo Watch")});
        window->hide();
    }

    void performanceFromThePortfolioMenu() {
        CAppFixture fx;
        CTavinelApp& app = fx.Start();
        QVERIFY(app.OpenDocumentFile(fx.MakePortfolio(QStringLiteral("Retire"), 5)));
        QMenu* portfolio = TopMenu(fx.Frame(), QStringLiteral("&Portfolio"));
        QVERIFY(portfolio);
        QStringList texts;
        for (QAction* a : portfolio->actions())
            texts << a->text();
        QCOMPARE(texts, (QStringList{QStringLiteral("History..."), QStringLiteral("Per&formance..."),
                                     QStringLiteral("&Export to CSV..."), QStringLiteral("&Properties...")}));
        QAction* performance = MenuItem(fx.Frame(), ID_PERFORMANCE);
        fx.Frame().UpdateMenuItems(portfolio);
        QVERIFY(performance->isEnabled());
        performance->trigger();
        QCOMPARE(fx.Windows().size(), 2);
        QCOMPARE(fx.Windows().constLast()->windowTitle(), QStringLiteral("Performance: Retire"));
        // The Performance window's own menus: no Portfolio menu, Refresh enabled.
        QCOMPARE(fx.Frame().GetMenuResource(), IDR_PERFORMANCE);
        QVERIFY(!TopMenu(fx.Frame(), QStringLiteral("&Portfolio")));
        QVERIFY(fx.Frame().IsCommandEnabled(ID_REFRESH));
        // Asked again from the portfolio window, the one window comes to the front.
        fx.Frame().MDIActivate(fx.Windows().constFirst());
        QVERIFY(fx.Frame().ExecuteCommand(ID_PERFORMANCE));
        QCOMPARE(fx.Windows().size(), 2);
    }

    void stockMenuPropertiesAreThePortfolios() {
        CAppFixture fx;
        CTavinelApp& app = fx.Start();
        QVERIFY(app.OpenDocumentFile(fx.MakePortfolio(QStringLiteral("Retire"), 5)));
        QMenu* stock = TopMenu(fx.Frame(), QStringLiteral("&Stock"));
        QVERIFY(stock);
        QAction* last = stock->actions().constLast();
        QCOMPARE(last->text(), QStringLiteral("&Properties..."));
        QCOMPARE(last->data().toUInt(), 32781u);
        // Enabled with no row chosen: it is the portfolio's command, not the holding's.
        fx.Frame().UpdateMenuItems(stock);
        QVERIFY(last->isEnabled());
        // Stock Properties... keeps its place in the View menu.
        QMenu* view = TopMenu(fx.Frame(), QStringLiteral("&View"));
        QVERIFY(view);
        QStringList texts;
        for (QAction* a : view->actions())
            texts << a->text();
        const qsizetype at = texts.indexOf(QStringLiteral("Stock Properties..."));
        QVERIFY(at > 0);
        QCOMPARE(texts.at(at + 1), QStringLiteral("Portfolio Properties..."));
    }

    void printCommandsInThePortfolioFileMenu() {
        CAppFixture fx;
        CTavinelApp& app = fx.Start();
        QVERIFY(app.OpenDocumentFile(fx.MakePortfolio(QStringLiteral("Retire"), 5)));
        QMenu* file = TopMenu(fx.Frame(), QStringLiteral("&File"));
        QVERIFY(file);
        QStringList texts;
        for (QAction* a : file->actions())
            texts << (a->isSeparator() ? QStringLiteral("-") : a->text());
        const qsizetype at = texts.indexOf(QStringLiteral("Save &As..."));
        QVERIFY(at > 0);
        QCOMPARE(texts.mid(at, 7),
                 (QStringList{QStringLiteral("Save &As..."), QStringLiteral("&Import Transactions..."),
                              QStringLiteral("-"), QStringLiteral("&Print...\tCtrl+P"),
                              QStringLiteral("Print Pre&view..."), QStringLiteral("P&rint Setup..."),
                              QStringLiteral("-")}));
        QAction* setup = MenuItem(fx.Frame(), ID_FILE_PRINT_SETUP);
        QVERIFY(setup);
        fx.Frame().UpdateMenuItems(file);
        for (UINT id : {ID_FILE_PRINT, ID_FILE_PRINT_PREVIEW})
            QVERIFY(MenuItem(fx.Frame(), id) && MenuItem(fx.Frame(), id)->isEnabled());
        CScriptedPrintSetup pages;
        pages.PushAnswer([](QPrinter& printer) {
            printer.setPageOrientation(QPageLayout::Landscape);
            return true;
        });
        app.SetPrintSetupPrompt(&pages);
        fx.Frame().UpdateMenuItems(file);
        QVERIFY(setup->isEnabled());
        setup->trigger();
        QCOMPARE(pages.started.size(), 1);
        QCOMPARE(app.GetPrinterSettings().PageLayout().orientation(), QPageLayout::Landscape);
        app.SetPrintSetupPrompt(nullptr);
    }

    void theAddressBoxKeepsItsHistory() {
        CAppFixture fx;
        fx.Profile().WriteProfileString(QStringLiteral("Settings\\Browser View"), QStringLiteral("Address0"),
                                        QStringLiteral("http://127.0.0.1/one"));
        fx.Profile().WriteProfileString(QStringLiteral("Settings\\Browser View"), QStringLiteral("Address2"),
                                        QStringLiteral("http://127.0.0.1/hidden"));
        CTavinelApp& app = fx.Start();
        QComboBox* box = fx.Frame().GetAddressBox();
        QCOMPARE(box->count(), 1);
        QCOMPARE(box->itemText(0), QStringLiteral("http://127.0.0.1/one"));

        // Enter in the field opens the browser; the page it reaches is kept once.
        box->setFocus();
        box->lineEdit()->setText(QStringLiteral("http://127.0.0.1/two"));
        QTest::keyClick(box, Qt::Key_Return);
        CBrowserView* view = Browser(app);
        QVERIFY(view);
        QCOMPARE(Calls(app).last(), QStringLiteral("navigate http://127.0.0.1/two"));
        auto* control = static_cast<CFakeControl*>(view->GetBrowserControl());
        control->Load(QUrl(QStringLiteral("http://127.0.0.1/two")), QStringLiteral("Two"));
        control->Load(QUrl(QStringLiteral("http://127.0.0.1/two")), QStringLiteral("Two"));
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->currentText(), QStringLiteral("http://127.0.0.1/two"));

        // A script address is refused.
        box->lineEdit()->setText(QStringLiteral("javascript:alert(1)"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(fx.Prompt().asked.size(), 1);
        QVERIFY(fx.Prompt().asked[0].text.contains(QLatin1String("javascript:alert(1)")));

        fx.Stop();
        QCOMPARE(fx.Profile().GetProfileString(QStringLiteral("Settings\\Browser View"),
                                               QStringLiteral("Address1")),
                 QStringLiteral("http://127.0.0.1/two"));
        QCOMPARE(fx.Profile().GetProfileString(QStringLiteral("Settings\\Browser View"),
                                               QStringLiteral("Address2")),
                 QStringLiteral("http://127.0.0.1/hidden"));
    }

    void helpTopicsShowTheGuide() {
        CAppFixture fx;
        CTavinelApp& app = fx.Start();
        QVERIFY(fx.Frame().ExecuteCommand(ID_HELP_FINDER));
        QVERIFY(Browser(app));
        const QString guide =
            QUrl::fromLocalFile(QCoreApplication::applicationDirPath() + QStringLiteral("/default.htm"))
                .toString();
        QCOMPARE(Calls(app).last(), QStringLiteral("navigate ") + guide);
        QVERIFY(QFile::exists(QCoreApplication::applicationDirPath() + QStringLiteral("/default.htm")));
    }
};

QTEST_MAIN(TestMainMenus)
#include "test_mainmenus.moc"
