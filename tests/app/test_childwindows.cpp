// The document and browser windows inside the main window: where and how large
// they open, the main window's caption, Arrange Icons and context help
// (Shift+F1), measured on the widgets (a test control in place of the web engine).

#include "appfixture.h"
#include "browserengine.h"
#include "browserview.h"
#include "commandids.h"
#include "doctemplate.h"
#include "fakebrowsercontrol.h"
#include "listview.h"
#include "menuitems.h"
#include "windowplacement.h"

#include <QHeaderView>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QScrollBar>
#include <QStandardPaths>
#include <QStatusBar>
#include <QToolBar>

using namespace Qt::StringLiterals;

namespace {

CBrowserView* Browser(CTavinelApp& app) {
    const auto& docs = app.m_pBrowserTemplate->GetDocuments();
    return docs.empty() ? nullptr : dynamic_cast<CBrowserView*>(docs.front()->GetViews().value(0));
}

QStringList Calls(CTavinelApp& app) {
    CBrowserView* view = Browser(app);
    return view ? static_cast<CFakeControl*>(view->GetBrowserControl())->m_calls : QStringList();
}

CListCtrl* ListOf(CChildFrame* frame) {
    auto* view = frame ? dynamic_cast<CListView*>(frame->GetActiveView()) : nullptr;
    return view ? &view->GetListCtrl() : nullptr;
}

QAction* CommandItem(CMainFrame& frame, UINT id) {
    return MenuItem(frame.menuBar(), id);
}

QSize AreaSize(CMainFrame& frame) {
    return frame.GetMdiArea()->viewport()->size();
}

} // namespace

class TestChildWindows : public QObject {
    Q_OBJECT

    // A main window of a common desktop's size, as a first start has it.
    static void StartLarge(CAppFixture& fx) {
        fx.Start();
        fx.Frame().resize(1400, 900);
        CAppFixture::RunUntilIdle();
    }

    // Opens a file of kind ("portfolio", "watch", "history") and returns its window.
    static CChildFrame* OpenKind(CAppFixture& fx, const QString& kind) {
        const QString path = fx.MakePortfolio(u"Growth"_s, 1000, {{u"IBM"_s, 10, 40, 50}}, {{u"IBM"_s, 12.5}},
                                              kind == u"watch"_s ? u".tvpw"_s : u".tvp"_s);
        CDocument* doc = kind == u"watch"_s     ? fx.App().OpenWithType(fx.App().m_pWatchTemplate, path)
                         : kind == u"history"_s ? fx.App().OpenHistoryDocument(path)
                                                : fx.App().OpenWithType(fx.App().m_pPortfolioTemplate, path);
        CAppFixture::RunUntilIdle();
        auto* view = doc ? dynamic_cast<CView*>(doc->GetViews().value(0)) : nullptr;
        return view ? view->GetParentFrame() : nullptr;
    }

private slots:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        SetBrowserControlFactory(
            [](QWidget* parent, IBrowserEvents* events) { return new CFakeControl(parent, events); });
    }

    void aNewDocumentWindowShowsAllItsColumns_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("portfolio") << u"portfolio"_s;
        QTest::newRow("stock watch") << u"watch"_s;
        QTest::newRow("history") << u"history"_s;
    }
    void aNewDocumentWindowShowsAllItsColumns() {
        QFETCH(QString, kind);
        CAppFixture fx;
        StartLarge(fx);
        CChildFrame* frame = OpenKind(fx, kind);
        CListCtrl* list = ListOf(frame);
        QVERIFY(list);
        int columns = 0;
        for (int c = 0; c < list->GetColumnCount(); ++c)
            columns += list->GetColumnWidth(c);
        QVERIFY(columns > 400);
        // Every column in sight without scrolling sideways, the window inside the area.
        QVERIFY2(list->viewport()->width() >= columns,
                 qPrintable(u"%1 < %2"_s.arg(list->viewport()->width()).arg(columns)));
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        QVERIFY(QRect(QPoint(0, 0), AreaSize(fx.Frame())).contains(frame->geometry()));
        QVERIFY(frame->height() >= AreaSize(fx.Frame()).height() / 2);
    }

    // The workspace reopens its windows before the main window shows; they are
    // sized once it has, and cascade as windows opened later do.
    void theWorkspacesWindowsOpenLargeEnough() {
        CAppFixture fx;
        const QString portfolio = fx.MakePortfolio(u"Growth"_s, 1000, {{u"IBM"_s, 10, 40, 50}});
        const QString watch = fx.MakePortfolio(u"Watch"_s, 0, {{u"MSFT"_s, 0, 0, 30}}, {}, u".tvpw"_s);
        fx.Profile().WriteProfileString(u"Recent File List"_s, u"File1"_s, watch);
        fx.Profile().WriteProfileString(u"Recent File List"_s, u"File2"_s, portfolio);
        fx.Profile().WriteProfileString(u"Settings"_s, u"Window Position"_s,
                                        u"0 1 -1 -1 -1 -1 0 0 1400 900"_s);
        fx.Start();
        CAppFixture::RunUntilIdle();
        const QList<CChildFrame*> windows = fx.Windows();
        QCOMPARE(windows.size(), 2);
        for (CChildFrame* frame : windows) {
            CListCtrl* list = ListOf(frame);
            QVERIFY(list);
            int columns = 0;
            for (int c = 0; c < list->GetColumnCount(); ++c)
                columns += list->GetColumnWidth(c);
            QVERIFY2(list->viewport()->width() >= columns,
                     qPrintable(u"%1 < %2"_s.arg(list->viewport()->width()).arg(columns)));
            QVERIFY(QRect(QPoint(0, 0), AreaSize(fx.Frame())).contains(frame->geometry()));
        }
        const QPoint step = windows[1]->geometry().topLeft() - windows[0]->geometry().topLeft();
        QVERIFY2(step.x() >= 15 && step.x() == step.y(), qPrintable(u"%1,%2"_s.arg(step.x()).arg(step.y())));
    }

    void aSmallAreaKeepsTheWindowInside() {
        CAppFixture fx;
        fx.Start();
        fx.Frame().resize(640, 480);
        CAppFixture::RunUntilIdle();
        CChildFrame* frame = OpenKind(fx, u"portfolio"_s);
        QVERIFY(frame);
        QVERIFY(QRect(QPoint(0, 0), AreaSize(fx.Frame())).contains(frame->geometry()));
        QCOMPARE(frame->geometry().topLeft(), QPoint(0, 0));
    }

    void tileAndCascadeKeepTheMainWindowsSize_data() {
        QTest::addColumn<QList<UINT>>("commands");
        QTest::newRow("Tile") << QList<UINT>{ID_WINDOW_TILE_HORZ};
        QTest::newRow("Cascade") << QList<UINT>{ID_WINDOW_CASCADE};
        QTest::newRow("Tile, Cascade, Tile")
            << QList<UINT>{ID_WINDOW_TILE_HORZ, ID_WINDOW_CASCADE, ID_WINDOW_TILE_HORZ};
    }
    void tileAndCascadeKeepTheMainWindowsSize() {
        QFETCH(QList<UINT>, commands);
        CAppFixture fx;
        fx.Start();
        // Smaller than the Performance window's charts and tables want.
        fx.Frame().resize(800, 560);
        CAppFixture::RunUntilIdle();
        const QSize before = fx.Frame().size();
        CChildFrame* portfolio = OpenKind(fx, u"portfolio"_s);
        QVERIFY(portfolio);
        fx.App().OpenPerformance(portfolio->GetActiveView()->GetDocument()->GetPathName());
        CAppFixture::RunUntilIdle();
        QCOMPARE(fx.Frame().GetOpenChildFrames().size(), 2);
        for (UINT id : commands) {
            QVERIFY(fx.Frame().ExecuteCommand(id));
            CAppFixture::RunUntilIdle();
            // The main window keeps its size; every window fits the area.
            QCOMPARE(fx.Frame().size(), before);
            const QRect area(QPoint(0, 0), AreaSize(fx.Frame()));
            for (CChildFrame* f : fx.Frame().GetOpenChildFrames())
                QVERIFY2(area.contains(f->geometry()),
                         qPrintable(u"%1: %2,%3 %4x%5 in %6x%7"_s.arg(f->windowTitle())
                                        .arg(f->x())
                                        .arg(f->y())
                                        .arg(f->width())
                                        .arg(f->height())
                                        .arg(area.width())
                                        .arg(area.height())));
        }
    }

    void windowsCascadeFromTheLastOne() {
        CAppFixture fx;
        StartLarge(fx);
        CChildFrame* portfolio = OpenKind(fx, u"portfolio"_s);
        CChildFrame* watch = OpenKind(fx, u"watch"_s);
        QVERIFY(portfolio && watch);
        const QPoint step = watch->geometry().topLeft() - portfolio->geometry().topLeft();
        QCOMPARE(step.x(), step.y());
        QVERIFY2(step.x() >= 15 && step.x() <= 60, qPrintable(QString::number(step.x())));
        CChildFrame* history = OpenKind(fx, u"history"_s);
        QCOMPARE(history->geometry().topLeft(), watch->geometry().topLeft() + step);
    }

    // The history window reads the portfolio's file, so both find the placement
    // saved under that file: the history window still opens beside it.
    void theHistoryWindowOpensOffsetFromItsPortfolio_data() {
        QTest::addColumn<bool>("saved");
        QTest::newRow("no placement saved") << false;
        QTest::newRow("placement saved under the file") << true;
    }
    void theHistoryWindowOpensOffsetFromItsPortfolio() {
        QFETCH(bool, saved);
        CAppFixture fx;
        StartLarge(fx);
        CChildFrame* portfolio = OpenKind(fx, u"portfolio"_s);
        QVERIFY(portfolio);
        if (saved) {
            portfolio->setGeometry(QRect(40, 30, 700, 400));
            SaveWindowPlacement(fx.Profile(), portfolio, fx.DataFile(u"Growth.tvp"_s));
            portfolio->close();
            CAppFixture::RunUntilIdle();
            portfolio = OpenKind(fx, u"portfolio"_s);
            QCOMPARE(portfolio->geometry(), QRect(40, 30, 700, 400));
        }
        CChildFrame* history = OpenKind(fx, u"history"_s);
        QVERIFY(history && history != portfolio);
        const QPoint offset = history->geometry().topLeft() - portfolio->geometry().topLeft();
        QVERIFY2(offset.x() >= 15 && offset.y() >= 15,
                 qPrintable(u"%1,%2"_s.arg(offset.x()).arg(offset.y())));
    }

    void aBrowserWindowFillsMostOfTheArea_data() {
        QTest::addColumn<UINT>("command");
        QTest::newRow("Help Topics") << ID_HELP_FINDER;
        QTest::newRow("F1") << ID_HELP;
        QTest::newRow("broker page") << ID_BROKER_PAGE;
    }
    void aBrowserWindowFillsMostOfTheArea() {
        QFETCH(UINT, command);
        CAppFixture fx;
        StartLarge(fx);
        fx.App().m_strBrokerURL = u"http://127.0.0.1:9/broker"_s;
        QVERIFY(fx.Frame().ExecuteCommand(command));
        CAppFixture::RunUntilIdle();
        CBrowserView* view = Browser(fx.App());
        QVERIFY(view);
        const QSize area = AreaSize(fx.Frame());
        const QSize page = view->GetBrowserControl()->Widget()->size();
        QVERIFY2(page.width() >= area.width() * 8 / 10 && page.height() >= area.height() * 3 / 4,
                 qPrintable(u"page %1x%2 in %3x%4"_s.arg(page.width())
                                .arg(page.height())
                                .arg(area.width())
                                .arg(area.height())));
        QVERIFY(QRect(QPoint(0, 0), area).contains(view->GetParentFrame()->geometry()));
    }

    void aBrowserOpensMaximisedWhenTheActiveWindowIs() {
        CAppFixture fx;
        StartLarge(fx);
        CChildFrame* portfolio = OpenKind(fx, u"portfolio"_s);
        portfolio->showMaximized();
        QVERIFY(fx.Frame().ExecuteCommand(ID_HELP_FINDER));
        CAppFixture::RunUntilIdle();
        CBrowserView* view = Browser(fx.App());
        QVERIFY(view);
        QVERIFY(view->GetParentFrame()->isMaximized());
        // Help again keeps it as large as it is.
        QVERIFY(fx.Frame().ExecuteCommand(ID_HELP_FINDER));
        CAppFixture::RunUntilIdle();
        QVERIFY(view->GetParentFrame()->isMaximized());
        QCOMPARE(view->GetParentFrame()->size(), AreaSize(fx.Frame()));
    }

    void theCaptionNamesTheActiveWindowOnce_data() {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QString>("caption");
        QTest::newRow("restored") << false << u"Tavinel - Portfolio: Growth"_s;
        QTest::newRow("maximised") << true << u"Tavinel - [Portfolio: Growth]"_s;
    }
    void theCaptionNamesTheActiveWindowOnce() {
        QFETCH(bool, maximised);
        QFETCH(QString, caption);
        CAppFixture fx;
        StartLarge(fx);
        CChildFrame* frame = OpenKind(fx, u"portfolio"_s);
        if (maximised)
            frame->showMaximized();
        CAppFixture::RunUntilIdle();
        QCOMPARE(fx.Frame().windowTitle(), caption);
        // Back to the other state and again: the caption follows every time.
        if (maximised) {
            frame->showNormal();
            CAppFixture::RunUntilIdle();
            QCOMPARE(fx.Frame().windowTitle(), u"Tavinel - Portfolio: Growth"_s);
            frame->showMaximized();
            CAppFixture::RunUntilIdle();
            QCOMPARE(fx.Frame().windowTitle(), caption);
        }
    }

    void theCaptionFollowsThePageTitle_data() {
        QTest::addColumn<bool>("maximised");
        QTest::addColumn<QString>("format");
        QTest::newRow("restored") << false << u"Tavinel - %1"_s;
        QTest::newRow("maximised") << true << u"Tavinel - [%1]"_s;
    }
    void theCaptionFollowsThePageTitle() {
        QFETCH(bool, maximised);
        QFETCH(QString, format);
        CAppFixture fx;
        StartLarge(fx);
        QVERIFY(fx.Frame().ExecuteCommand(ID_HELP_FINDER));
        CBrowserView* view = Browser(fx.App());
        QVERIFY(view);
        if (maximised)
            view->GetParentFrame()->showMaximized();
        auto* control = static_cast<CFakeControl*>(view->GetBrowserControl());
        control->Load(QUrl(u"http://127.0.0.1:9/one"_s), u"Quotes of the day"_s);
        CAppFixture::RunUntilIdle();
        QCOMPARE(fx.Frame().windowTitle(), format.arg(u"Quotes of the day"_s));
        control->m_pEvents->TitleChange(u"Tavinel Help"_s);
        CAppFixture::RunUntilIdle();
        QCOMPARE(fx.Frame().windowTitle(), format.arg(u"Tavinel Help"_s));
    }

    void aboutTavinelOpensTheAboutBox() {
        CAppFixture fx;
        StartLarge(fx);
        QAction* about = CommandItem(fx.Frame(), ID_APP_ABOUT);
        QVERIFY(about);
        fx.Frame().UpdateMenuItems(qobject_cast<QMenu*>(about->parent()));
        QVERIFY(about->isEnabled());
        QString title;
        QTimer::singleShot(0, [&title] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                title = box->windowTitle();
                box->close();
            }
        });
        about->trigger();
        QCOMPARE(title, u"About Tavinel"_s);
    }

    void arrangeIconsLinesUpTheMinimisedWindows() {
        CAppFixture fx;
        StartLarge(fx);
        CChildFrame* normal = OpenKind(fx, u"portfolio"_s);
        CChildFrame* first = OpenKind(fx, u"watch"_s);
        CChildFrame* second = OpenKind(fx, u"history"_s);
        QVERIFY(normal && first && second);
        normal->setGeometry(QRect(100, 80, 500, 300));
        first->showMinimized();
        second->showMinimized();
        CAppFixture::RunUntilIdle();
        first->move(300, 120);
        second->move(20, 260);
        QVERIFY(fx.Frame().ExecuteCommand(ID_WINDOW_ARRANGE));
        CAppFixture::RunUntilIdle();
        const int bottom = AreaSize(fx.Frame()).height();
        QCOMPARE(first->geometry().topLeft(), QPoint(0, bottom - first->height()));
        QCOMPARE(second->geometry().topLeft(), QPoint(first->width(), bottom - second->height()));
        QVERIFY(first->isMinimized() && second->isMinimized());
        QCOMPARE(normal->geometry(), QRect(100, 80, 500, 300));
    }

    // Shift+F1, then a command: its help page instead of the command.
    void contextHelpShowsTheNextCommandsPage_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("anchor");
        QTest::newRow("menu item") << u"menu"_s << u"#0x1E801"_s;
        QTest::newRow("tool bar button") << u"button"_s << u"#0x1800F"_s;
        QTest::newRow("key") << u"key"_s << u"#0x18005"_s;
    }
    void contextHelpShowsTheNextCommandsPage() {
        QFETCH(QString, how);
        QFETCH(QString, anchor);
        CAppFixture fx;
        StartLarge(fx);
        CChildFrame* portfolio = OpenKind(fx, u"portfolio"_s);
        QVERIFY(portfolio);
        const int windows = int(fx.Windows().size());
        QTest::keyClick(&fx.Frame(), Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::WhatsThisCursor);
        QVERIFY(!Browser(fx.App()));

        if (how == u"menu"_s) {
            QAction* statusBar = CommandItem(fx.Frame(), ID_VIEW_STATUS_BAR);
            fx.Frame().UpdateMenuItems(qobject_cast<QMenu*>(statusBar->parent()));
            statusBar->trigger();
        } else if (how == u"button"_s) {
            for (QAction* a : fx.Frame().GetToolBar()->actions()) {
                if (a->data().toUInt() == ID_HISTORY)
                    a->trigger();
            }
        } else {
            portfolio->widget()->setFocus();
            QTest::keyClick(&fx.Frame(), Qt::Key_F5);
        }
        CAppFixture::RunUntilIdle();
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(Browser(fx.App()));
        QVERIFY2(Calls(fx.App()).last().endsWith(u"/default.htm"_s + anchor),
                 qPrintable(Calls(fx.App()).last()));
        // The command itself did not run: the status bar is still there, no dialog asked.
        QVERIFY(fx.Frame().statusBar()->isVisible());
        QVERIFY(fx.Prompt().asked.isEmpty());
        QCOMPARE(int(fx.Windows().size()), windows + 1);

        // Out of help mode, the next command runs again.
        QAction* statusBar = CommandItem(fx.Frame(), ID_VIEW_STATUS_BAR);
        fx.Frame().UpdateMenuItems(qobject_cast<QMenu*>(statusBar->parent()));
        statusBar->trigger();
        QVERIFY(!fx.Frame().statusBar()->isVisible());
    }

    // Help on the window itself: the guide's first page, and the click does nothing else.
    void aClickElsewhereInContextHelpShowsTheGuide() {
        CAppFixture fx;
        StartLarge(fx);
        CChildFrame* portfolio = OpenKind(fx, u"portfolio"_s);
        CListCtrl* list = ListOf(portfolio);
        QVERIFY(list && list->GetItemCount() == 1);
        QVERIFY(list->GetSelectedItems().isEmpty());
        QTest::keyClick(&fx.Frame(), Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(QApplication::overrideCursor());
        QRect row;
        QVERIFY(list->GetItemRect(0, &row, LVIR_BOUNDS));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        CAppFixture::RunUntilIdle();
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(Browser(fx.App()));
        QVERIFY2(Calls(fx.App()).last().endsWith(u"/default.htm"_s), qPrintable(Calls(fx.App()).last()));
        QVERIFY(list->GetSelectedItems().isEmpty());
    }

    void escapeEndsContextHelp() {
        CAppFixture fx;
        StartLarge(fx);
        QTest::keyClick(&fx.Frame(), Qt::Key_F1, Qt::ShiftModifier);
        QVERIFY(QApplication::overrideCursor());
        QTest::keyClick(&fx.Frame(), Qt::Key_Escape);
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(fx.Frame().ExecuteCommand(ID_VIEW_STATUS_BAR));
        QVERIFY(!fx.Frame().statusBar()->isVisible());
        QVERIFY(!Browser(fx.App()));
    }
};

QTEST_MAIN(TestChildWindows)
#include "test_childwindows.moc"
