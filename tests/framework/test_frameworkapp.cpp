// The framework through a small application: document types, child frames,
// the command route with enable states, accelerators, the recent file list.

#include "testapp.h"

#include "profile.h"
#include "scriptedprompt.h"
#include "windowmenu.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMdiArea>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

class TestFrameworkApp : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<CProfile> m_profile;
    std::unique_ptr<CScriptedPrompt> m_prompt;
    std::unique_ptr<CTestApp> m_app;
    std::unique_ptr<CTestMainFrame> m_main;

    QString MakeFile(const QString& name, const QStringList& lines) {
        const QString path = m_dir->filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            qFatal("cannot write test file");
        f.write(lines.join(u'\n').toUtf8());
        return path;
    }
    CLinesView* ActiveView() const { return qobject_cast<CLinesView*>(m_main->GetActiveView()); }
    // Lets the event loop run until it waits for events (the application is idle).
    static void RunUntilIdle() {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    void Settle() {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void init() {
        RouteLog().clear();
        m_dir = std::make_unique<QTemporaryDir>();
        m_profile = std::make_unique<CProfile>(m_dir->filePath(QStringLiteral("settings.ini")));
        m_prompt = std::make_unique<CScriptedPrompt>();
        m_app = std::make_unique<CTestApp>(*m_profile, *m_prompt);
        m_main = std::make_unique<CTestMainFrame>(m_app.get());
        m_app->SetMainWnd(m_main.get());
        m_main->resize(800, 600);
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    }
    void cleanup() {
        m_main.reset();
        m_app.reset();
        m_prompt.reset();
        m_profile.reset();
        m_dir.reset();
    }

    void typesPickedByExtensionOneFramePerDocument() {
        const QString a = MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x"), QStringLiteral("y")});
        const QString b = MakeFile(QStringLiteral("two.beta"), {QStringLiteral("z")});
        QVERIFY(m_app->OpenDocumentFile(a));
        QVERIFY(m_app->OpenDocumentFile(b));
        QCOMPARE(m_app->m_pAlpha->GetDocuments().size(), size_t(1));
        QCOMPARE(m_app->m_pBeta->GetDocuments().size(), size_t(1));
        const QList<CChildFrame*> frames = m_main->GetChildFrames();
        QCOMPARE(frames.size(), 2);
        QVERIFY(qobject_cast<CTestChildFrame*>(frames.at(0))); // the alpha type's own frame
        QCOMPARE(frames.at(0)->windowTitle(), QStringLiteral("one.alpha"));
        QCOMPARE(frames.at(1)->windowTitle(), QStringLiteral("two.beta"));
        // The newest window is active and shows its document.
        QVERIFY(ActiveView());
        QCOMPARE(ActiveView()->GetListCtrl().GetItemCount(), 1);
        QCOMPARE(ActiveView()->m_nInitialUpdates, 1);
        // An unknown extension opens with the first type.
        const QString c = MakeFile(QStringLiteral("three.txt"), {QStringLiteral("q")});
        QVERIFY(m_app->OpenDocumentFile(c));
        QCOMPARE(m_app->m_pAlpha->GetDocuments().size(), size_t(2));
    }

    void openingAnOpenPathActivatesItsWindow() {
        const QString a = MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x")});
        const QString b = MakeFile(QStringLiteral("two.alpha"), {QStringLiteral("y")});
        CDocument* first = m_app->OpenDocumentFile(a);
        QVERIFY(m_app->OpenDocumentFile(b));
        QCOMPARE(ActiveView()->GetDocument()->GetTitle(), QStringLiteral("two.alpha"));
        QCOMPARE(m_app->OpenDocumentFile(m_dir->path() + QStringLiteral("/./one.alpha")), first);
        QCOMPARE(m_main->GetChildFrames().size(), 2);
        QCOMPARE(ActiveView()->GetDocument(), first);
    }

    void viewNotificationsReachTheMainWindowInOrder() {
        QVERIFY(m_app->OpenDocumentFile(MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x")})));
        CLinesView* view = ActiveView();
        QVERIFY(view);
        view->NotifyMainFrame(WM_QUOTE_BUSY, 1L);
        view->NotifyMainFrame(WM_QUOTE_BUSY, 0L);
        view->NotifyMainFrame(WM_RELOAD_PORTFOLIOS);
        const QList<QPair<int, long>> expected{
            {WM_QUOTE_BUSY, 1}, {WM_QUOTE_BUSY, 0}, {WM_RELOAD_PORTFOLIOS, 0}};
        QCOMPARE(m_main->m_notes, expected);
        // A view in no window has nobody to tell.
        CLinesView loose;
        loose.NotifyMainFrame(WM_QUOTE_BUSY, 1L);
        QCOMPARE(m_main->m_notes.size(), 3);
    }

    void missingFileReportsAndOpensNothing() {
        const QString path = m_dir->filePath(QStringLiteral("gone.alpha"));
        QVERIFY(!m_app->OpenDocumentFile(path));
        QCOMPARE(m_prompt->texts(), QStringList{path + QStringLiteral(" was not found.")});
        QVERIFY(m_main->GetChildFrames().isEmpty());
        QVERIFY(m_app->m_pAlpha->GetDocuments().empty());
        QCOMPARE(m_app->GetRecentFileList().GetCount(), 0);
    }

    void commandsGoToTheActiveViewWithEnableStates() {
        const QString a = MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x"), QStringLiteral("y")});
        const QString b = MakeFile(QStringLiteral("two.beta"), {QStringLiteral("z")});
        m_app->OpenDocumentFile(a);
        m_app->OpenDocumentFile(b);
        CLinesView* beta = ActiveView();
        QMenu* menu = m_main->CreatePopupMenu(
            QStringLiteral("&Stock"),
            {{ID_STOCK_SALE, u"&Stock Sale..."}, {0, nullptr}, {ID_TEST_NOBODY, u"Nobody"}});
        QAction* sale = menu->actions().at(0);
        QAction* nobody = menu->actions().at(2);

        // Nothing selected: disabled in the menu, and running it does nothing.
        emit menu->aboutToShow();
        QVERIFY(!sale->isEnabled());
        QVERIFY(!nobody->isEnabled());
        QVERIFY(!m_main->ExecuteCommand(ID_STOCK_SALE));
        sale->trigger();
        QVERIFY(RouteLog().filter(QStringLiteral("sale")).isEmpty());

        // A selected row enables it; it reaches the active view only.
        beta->GetListCtrl().SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        emit menu->aboutToShow();
        QVERIFY(sale->isEnabled());
        sale->trigger();
        QCOMPARE(RouteLog().filter(QStringLiteral("sale")), QStringList{QStringLiteral("sale:two.beta")});

        // Activating the other window routes to its view, which has no selection.
        CChildFrame* alphaFrame = m_main->GetChildFrames().at(0);
        m_main->MDIActivate(alphaFrame);
        QCOMPARE(ActiveView()->GetDocument()->GetTitle(), QStringLiteral("one.alpha"));
        QVERIFY(RouteLog().contains(QStringLiteral("deactivate:two.beta")));
        QVERIFY(RouteLog().contains(QStringLiteral("activate:one.alpha")));
        emit menu->aboutToShow();
        QVERIFY(!sale->isEnabled());
        ActiveView()->GetListCtrl().SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        QVERIFY(m_main->IsCommandEnabled(ID_STOCK_SALE));
        delete menu;
    }

    void routeOrder_data() {
        QTest::addColumn<UINT>("id");
        QTest::addColumn<QStringList>("log");
        QTest::newRow("view first") << ID_TEST_EVERYWHERE << QStringList{QStringLiteral("view")};
        QTest::newRow("view") << ID_TEST_VIEW_ONLY << QStringList{QStringLiteral("view")};
        QTest::newRow("document") << ID_TEST_DOC_ONLY << QStringList{QStringLiteral("doc:one.alpha")};
        QTest::newRow("child frame") << ID_TEST_FRAME_ONLY << QStringList{QStringLiteral("frame")};
        QTest::newRow("main frame") << ID_TEST_MAIN_ONLY << QStringList{QStringLiteral("main")};
        QTest::newRow("application") << ID_TEST_APP_ONLY << QStringList{QStringLiteral("app")};
        QTest::newRow("nobody") << ID_TEST_NOBODY << QStringList{};
    }
    void routeOrder() {
        QFETCH(UINT, id);
        QFETCH(QStringList, log);
        m_app->OpenDocumentFile(MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x")}));
        RouteLog().clear();
        QCOMPARE(m_main->ExecuteCommand(id), !log.isEmpty());
        QCOMPARE(RouteLog(), log);
        QCOMPARE(m_main->IsCommandEnabled(id), !log.isEmpty());
    }

    void withoutWindowsTheFrameAndApplicationAnswer() {
        QVERIFY(m_main->ExecuteCommand(ID_TEST_EVERYWHERE));
        QCOMPARE(RouteLog(), QStringList{QStringLiteral("main")});
        QVERIFY(!m_main->IsCommandEnabled(ID_STOCK_SALE));
        QVERIFY(!m_main->IsCommandEnabled(ID_FILE_CLOSE));
    }

    void acceleratorRunsTheEnabledCommand() {
        m_main->AddAccelerator(QKeySequence(Qt::Key_F5), ID_REFRESH);
        m_main->AddAccelerator(QKeySequence(Qt::Key_Delete), ID_STOCK_SALE);
        m_app->OpenDocumentFile(MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x")}));
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        RouteLog().clear();
        QTest::keyClick(m_main.get(), Qt::Key_F5);
        QCOMPARE(RouteLog(), QStringList{QStringLiteral("refresh:one.alpha")});
        // Disabled (no selection): the accelerator does nothing.
        QTest::keyClick(m_main.get(), Qt::Key_Delete);
        QCOMPARE(RouteLog().size(), 1);
    }

    void toolBarButtonsFollowTheRouteWhenIdle() {
        QAction* button = m_main->CreateCommandAction(ID_STOCK_SALE, QStringLiteral("Sale"));
        m_main->AddIdleUpdateAction(button);
        m_app->OpenDocumentFile(MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x")}));
        RunUntilIdle();
        QVERIFY(!button->isEnabled());
        ActiveView()->GetListCtrl().SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        QVERIFY(!button->isEnabled()); // not before the application is idle
        RunUntilIdle();
        QVERIFY(button->isEnabled());
        ActiveView()->GetListCtrl().SetItemState(0, 0, LVIS_SELECTED);
        RunUntilIdle();
        QVERIFY(!button->isEnabled());
    }

    void closeCommandClosesTheDocumentAndItsWindows() {
        CDocument* doc =
            m_app->OpenDocumentFile(MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x")}));
        QVERIFY(doc);
        m_app->m_pAlpha->CreateNewFrame(doc); // Window / New Window
        QCOMPARE(m_main->GetChildFrames().size(), 2);
        QVERIFY(m_main->ExecuteCommand(ID_FILE_CLOSE));
        QVERIFY(m_app->m_pAlpha->GetDocuments().empty());
        Settle();
        QVERIFY(m_main->GetChildFrames().isEmpty());
    }

    void closingTheLastWindowClosesTheDocument() {
        CDocument* doc =
            m_app->OpenDocumentFile(MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x")}));
        CChildFrame* second = m_app->m_pAlpha->CreateNewFrame(doc);
        QVERIFY(second->close());
        Settle();
        QCOMPARE(m_app->m_pAlpha->GetDocuments().size(), size_t(1));
        QCOMPARE(doc->GetViews().size(), 1);
        QVERIFY(m_main->GetChildFrames().at(0)->close());
        Settle();
        QVERIFY(m_app->m_pAlpha->GetDocuments().empty());
    }

    void ctrlF4ClosesTheActiveWindowCtrlF6GoesToTheNext() {
        const QString a = MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x")});
        const QString b = MakeFile(QStringLiteral("two.alpha"), {QStringLiteral("y")});
        QVERIFY(m_app->OpenDocumentFile(a));
        QVERIFY(m_app->OpenDocumentFile(b));
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main.get()));
        QCOMPARE(ActiveView()->GetDocument()->GetTitle(), QStringLiteral("two.alpha"));
        QTest::keyClick(m_main.get(), Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(ActiveView()->GetDocument()->GetTitle(), QStringLiteral("one.alpha"));
        QTest::keyClick(m_main.get(), Qt::Key_F4, Qt::ControlModifier);
        Settle();
        QCOMPARE(m_main->GetChildFrames().size(), 1);
        QCOMPARE(m_app->m_pAlpha->GetDocuments().size(), size_t(1));
        QCOMPARE(ActiveView()->GetDocument()->GetTitle(), QStringLiteral("two.alpha"));
    }

    void recentFileListKeepsTenAndDropsDuplicates() {
        for (int i = 0; i < 12; ++i)
            QVERIFY(
                m_app->OpenDocumentFile(MakeFile(QStringLiteral("f%1.alpha").arg(i), {QStringLiteral("x")})));
        CRecentFileList& mru = m_app->GetRecentFileList();
        QCOMPARE(mru.GetCount(), 10);
        QCOMPARE(mru[0], m_dir->filePath(QStringLiteral("f11.alpha")));
        QCOMPARE(mru[9], m_dir->filePath(QStringLiteral("f2.alpha")));
        // Adding one again moves it to the top; it is not listed twice.
        mru.Add(m_dir->path() + QStringLiteral("/sub/../f5.alpha"));
        QCOMPARE(mru.GetCount(), 10);
        QCOMPARE(mru[0], m_dir->filePath(QStringLiteral("f5.alpha")));
        QCOMPARE(mru.Entries().count(m_dir->filePath(QStringLiteral("f5.alpha"))), 1);
        // Names differing in case are different files here.
        mru.Add(m_dir->filePath(QStringLiteral("F5.alpha")));
        QCOMPARE(mru[1], m_dir->filePath(QStringLiteral("f5.alpha")));

        m_app->SaveStdProfileSettings();
        QCOMPARE(m_profile->GetProfileString(QStringLiteral("Recent File List"), QStringLiteral("File1")),
                 m_dir->filePath(QStringLiteral("F5.alpha")));
        CRecentFileList again;
        again.ReadList(*m_profile);
        QCOMPARE(again.Entries(), mru.Entries());
    }

    void recentFileMenuOpensItsEntries() {
        const QString a = MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x")});
        const QString b = MakeFile(QStringLiteral("two.beta"), {QStringLiteral("y")});
        m_app->GetRecentFileList().Add(a);
        m_app->GetRecentFileList().Add(b);
        m_app->GetRecentFileList().Add(m_dir->filePath(QStringLiteral("gone.alpha")));
        QMenu* file = m_main->CreatePopupMenu(
            QStringLiteral("&File"),
            {{ID_FILE_MRU_FILE1, u"Recent File"}, {0, nullptr}, {ID_APP_EXIT, u"E&xit"}});
        emit file->aboutToShow();
        QStringList texts;
        for (QAction* act : file->actions()) {
            if (act->isVisible() && !act->isSeparator())
                texts.append(act->text());
        }
        QCOMPARE(texts.size(), 4);
        QVERIFY(texts.at(0).startsWith(QStringLiteral("&1 ")));
        QVERIFY(texts.at(0).endsWith(QStringLiteral("gone.alpha")));
        QCOMPARE(texts.at(3), QStringLiteral("E&xit"));
        // The second entry opens two.beta with its own type.
        file->actions().at(2)->trigger();
        QCOMPARE(m_app->m_pBeta->GetDocuments().size(), size_t(1));
        // A missing entry reports and leaves the list.
        QVERIFY(m_main->ExecuteCommand(ID_FILE_MRU_FILE1 + 1));
        QCOMPARE(m_prompt->texts().size(), 1);
        QVERIFY(
            !m_app->GetRecentFileList().Entries().contains(m_dir->filePath(QStringLiteral("gone.alpha"))));
        // Rebuilt on the next opening, without the old items.
        emit file->aboutToShow();
        int items = 0;
        for (QAction* act : file->actions())
            items += act->isVisible() && !act->isSeparator() ? 1 : 0;
        QCOMPARE(items, 3);
        delete file;
    }

    void childFramePassesItsMenusToTheMainWindow() {
        m_app->OpenDocumentFile(MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x")}));
        CChildFrame* frame = m_main->GetChildFrames().at(0);
        QMenu* sys = frame->systemMenu();
        QVERIFY(sys);
        emit sys->aboutToShow();
        QVERIFY(m_main->m_popups.isEmpty()); // posted, not sent
        QTRY_COMPARE_WITH_TIMEOUT(m_main->m_popups.size(), 1, 30000);
        QCOMPARE(m_main->m_popups.at(0).first, sys);
        QVERIFY(m_main->m_popups.at(0).second);
        QAction* item = sys->actions().at(0);
        emit sys->hovered(item);
        QTRY_COMPARE_WITH_TIMEOUT(m_main->m_selects.size(), 1, 30000);
        QCOMPARE(m_main->m_selects.at(0).first, item);
        QCOMPARE(m_main->m_selects.at(0).second, sys);
        // The end of menu tracking is passed on once, as the previous one carried a menu.
        frame->OnMenuSelect(nullptr, 0, nullptr);
        frame->OnMenuSelect(nullptr, 0, nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(m_main->m_selects.size(), 2, 30000);
        QCoreApplication::processEvents();
        QCOMPARE(m_main->m_selects.size(), 2);
        QCOMPARE(m_main->m_selects.at(1).second, nullptr);
    }

    // The Window menu of the test: its commands, then the list the frame adds.
    QMenu* WindowMenu() {
        return m_main->CreatePopupMenu(QStringLiteral("&Window"), {{ID_WINDOW_NEW, u"&New Window"},
                                                                   {ID_WINDOW_CASCADE, u"&Cascade"},
                                                                   {ID_WINDOW_TILE_HORZ, u"&Tile"},
                                                                   {ID_WINDOW_ARRANGE, u"&Arrange Icons"}});
    }
    // The list as the open menu shows it: "text" or "text [x]" for the checked item.
    static QStringList ListedWindows(QMenu* menu) {
        QStringList out;
        bool list = false;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator()) {
                list = true;
                continue;
            }
            if (list && a->isVisible())
                out << a->text() + (a->isChecked() ? QStringLiteral(" [x]") : QString());
        }
        return out;
    }
    QStringList OpenWindowMenu(QMenu* menu) {
        menu->popup(m_main->mapToGlobal(QPoint(10, 10)));
        if (!QTest::qWaitForWindowExposed(menu))
            return {QStringLiteral("menu not shown")};
        return ListedWindows(menu);
    }

    void windowMenuListsTheOpenWindows() {
        for (const char* name : {"one.alpha", "two.beta", "R&D.alpha"})
            QVERIFY(m_app->OpenDocumentFile(MakeFile(QLatin1String(name), {QStringLiteral("x")})));
        std::unique_ptr<QMenu> menu(WindowMenu());
        // In the order they were opened, the active one (the last) checked; an
        // ampersand of a title is shown as it is.
        QCOMPARE(OpenWindowMenu(menu.get()),
                 (QStringList{QStringLiteral("&1 one.alpha"), QStringLiteral("&2 two.beta"),
                              QStringLiteral("&3 R&&D.alpha [x]")}));
        QCOMPARE(menu->actions().size(), 4 + 1 + 3);
        // Choosing the first from the keyboard brings it to the front.
        QTest::keyClick(menu.get(), Qt::Key_1);
        QTRY_VERIFY_WITH_TIMEOUT(!menu->isVisible(), 30000);
        QCOMPARE(ActiveView()->GetDocument()->GetTitle(), QStringLiteral("one.alpha"));
        QCOMPARE(m_main->MDIGetActive(), m_main->GetChildFrames().at(0));

        // The list follows: the check moves, a closed window leaves, the others move up.
        QCOMPARE(OpenWindowMenu(menu.get()),
                 (QStringList{QStringLiteral("&1 one.alpha [x]"), QStringLiteral("&2 two.beta"),
                              QStringLiteral("&3 R&&D.alpha")}));
        menu->hide();
        QVERIFY(m_main->ExecuteCommand(ID_FILE_CLOSE));
        Settle();
        QStringList after = OpenWindowMenu(menu.get());
        QCOMPARE(after.size(), 2);
        QVERIFY(after.at(0).startsWith(QStringLiteral("&1 two.beta")));
        QVERIFY(after.at(1).startsWith(QStringLiteral("&2 R&&D.alpha")));
        QCOMPARE(menu->actions().size(), 4 + 1 + 2);
        // A minimized window comes back restored.
        menu->hide();
        CChildFrame* two = m_main->GetOpenChildFrames().at(0);
        two->showMinimized();
        QVERIFY(m_main->ExecuteCommand(ID_WINDOW_CHILD_FIRST));
        QCOMPARE(m_main->MDIGetActive(), two);
        QVERIFY(!two->isMinimized());
        // Beyond the list there is nothing to choose.
        QVERIFY(!m_main->IsCommandEnabled(ID_WINDOW_CHILD_FIRST + 2));
        QVERIFY(!m_main->IsCommandEnabled(ID_WINDOW_MORE));
    }

    void windowMenuWithoutWindowsListsNothing() {
        std::unique_ptr<QMenu> menu(WindowMenu());
        QCOMPARE(OpenWindowMenu(menu.get()), QStringList());
        QCOMPARE(menu->actions().size(), 4);
    }

    // Nine windows are listed by number; a tenth makes "More Windows..." the last item.
    void windowListEdge_data() {
        QTest::addColumn<int>("windows");
        QTest::addColumn<bool>("more");
        QTest::newRow("exactly nine") << 9 << false;
        QTest::newRow("ten") << 10 << true;
    }
    // Windows opened one after another under a hold (the workspace at start) and the main
    // window shown with all of them: the views hear once, of the window active at the end.
    void heldActivationTellsTheLastWindowOnly() {
        m_main->hide();
        RouteLog().clear();
        QStringList names{QStringLiteral("one.alpha"), QStringLiteral("two.alpha"),
                          QStringLiteral("three.beta")};
        {
            const CMDIFrameWnd::CActivationHold hold(m_main.get());
            for (const QString& name : names)
                QVERIFY(m_app->OpenDocumentFile(MakeFile(name, {QStringLiteral("x")})));
            QCOMPARE(RouteLog(), QStringList());
        }
        QCOMPARE(RouteLog(), QStringList{QStringLiteral("activate:three.beta")});
        RouteLog().clear();
        // Shown, the area makes each window active in turn on the way to the one that was.
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        QCOMPARE(RouteLog(), QStringList());
        QCOMPARE(ActiveView()->GetDocument()->GetTitle(), QStringLiteral("three.beta"));
        // Without a hold every change is told as it happens.
        m_main->MDIActivate(m_main->GetChildFrames().first());
        QCOMPARE(RouteLog(), (QStringList{QStringLiteral("deactivate:three.beta"),
                                          QStringLiteral("activate:one.alpha")}));
    }

    // A window opened before the main window shows draws its caption in its title bar once it is
    // painted, as one whose caption is set while it shows.
    void captionDrawnInTheTitleBar() {
        m_main->hide();
        QVERIFY(m_app->OpenDocumentFile(MakeFile(QStringLiteral("one.alpha"), {QStringLiteral("x")})));
        CChildFrame* frame = m_main->GetChildFrames().first();
        m_main->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
        frame->resize(300, 200);
        const QImage drawn = frame->grab().toImage();
        const QString caption = frame->windowTitle();
        QCOMPARE(caption, QStringLiteral("one.alpha"));
        frame->setWindowTitle(QStringLiteral("other.alpha"));
        QVERIFY(frame->grab().toImage() != drawn);
        frame->setWindowTitle(caption);
        QCOMPARE(frame->grab().toImage(), drawn);
    }

    void windowListEdge() {
        QFETCH(int, windows);
        QFETCH(bool, more);
        for (int i = 1; i <= windows; ++i)
            QVERIFY(m_app->OpenDocumentFile(MakeFile(
                QStringLiteral("e%1.alpha").arg(i, 2, 10, QLatin1Char('0')), {QStringLiteral("x")})));
        std::unique_ptr<QMenu> menu(WindowMenu());
        const QStringList listed = OpenWindowMenu(menu.get());
        QCOMPARE(listed.size(), more ? 10 : 9);
        QVERIFY(listed.at(8).startsWith(QStringLiteral("&9 e")));
        QCOMPARE(listed.last() == QStringLiteral("&More Windows..."), more);
        QCOMPARE(m_main->IsCommandEnabled(ID_WINDOW_MORE), more);
        menu->hide();
    }

    void moreThanNineWindowsOfferTheRestInADialog() {
        for (int i = 1; i <= 11; ++i)
            QVERIFY(m_app->OpenDocumentFile(MakeFile(
                QStringLiteral("w%1.alpha").arg(i, 2, 10, QLatin1Char('0')), {QStringLiteral("x")})));
        std::unique_ptr<QMenu> menu(WindowMenu());
        const QStringList listed = OpenWindowMenu(menu.get());
        QCOMPARE(listed.size(), 10);
        QCOMPARE(listed.at(8), QStringLiteral("&9 w09.alpha"));
        QCOMPARE(listed.at(9), QStringLiteral("&More Windows..."));
        menu->hide();
        // The dialog lists all eleven with the active one chosen; OK brings the one picked.
        QStringList shown;
        int current = -1;
        QTimer::singleShot(0, this, [&] {
            auto* dlg = qobject_cast<CSelectWindowDlg*>(QApplication::activeModalWidget());
            if (!dlg)
                qFatal("no Select Window dialog");
            for (int i = 0; i < dlg->List()->count(); ++i)
                shown << dlg->List()->item(i)->text();
            current = dlg->List()->currentRow();
            dlg->List()->setFocus();
            QTest::keyClick(dlg->List(), Qt::Key_Up);
            QTest::keyClick(dlg, Qt::Key_Return);
        });
        QVERIFY(m_main->ExecuteCommand(ID_WINDOW_MORE));
        QCOMPARE(shown.size(), 11);
        QCOMPARE(shown.at(10), QStringLiteral("w11.alpha"));
        QCOMPARE(current, 10);
        QCOMPARE(ActiveView()->GetDocument()->GetTitle(), QStringLiteral("w10.alpha"));
        // Cancel leaves the active window as it is.
        QTimer::singleShot(0, this, [] {
            if (auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dlg->reject();
        });
        QVERIFY(m_main->ExecuteCommand(ID_WINDOW_MORE));
        QCOMPARE(ActiveView()->GetDocument()->GetTitle(), QStringLiteral("w10.alpha"));
    }

    void typeStringsAndFilter() {
        CDocTemplate* t = m_app->m_pAlpha;
        QCOMPARE(t->GetDocString(CDocTemplate::windowTitle), QStringLiteral("Alpha Lines"));
        QCOMPARE(t->GetDocString(CDocTemplate::docName), QStringLiteral("Alpha"));
        QCOMPARE(t->GetDocString(CDocTemplate::filterName), QStringLiteral("Alpha Files (*.alpha)"));
        QCOMPARE(t->GetDocString(CDocTemplate::filterExt), QStringLiteral(".alpha"));
        QCOMPARE(t->GetDocString(CDocTemplate::regFileTypeName), QStringLiteral("Alpha Document"));
        QCOMPARE(t->GetFilter(), QStringLiteral("Alpha Files (*.alpha)"));
        QVERIFY(t->MatchesExtension(QStringLiteral("/x/Y.ALPHA")));
        QVERIFY(!t->MatchesExtension(QStringLiteral("/x/y.alphax")));
    }
};

QTEST_MAIN(TestFrameworkApp)
#include "test_frameworkapp.moc"
