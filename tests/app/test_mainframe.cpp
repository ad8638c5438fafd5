// The main window: the 14 tool bar buttons, the busy animation following
// WM_QUOTE_BUSY, the address box on its own row, the Date and Time panes, the
// tool bar toggle, the menu bar without documents, and the bars' state kept under
// "Standard Tool Bars".

#include "appfixture.h"
#include "busyanimation.h"
#include "commandids.h"
#include "mainmenus.h"
#include "oledatetime.h"
#include "quotegateprocess.h"
#include "resources.h"
#include "singleinstance.h"
#include "statusnotepane.h"
#include "summarybar.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::StringLiterals;

class TestMainFrame : public QObject {
    Q_OBJECT

private slots:
    void toolBarButtons();
    void busyAnimationFollowsQuoteBusy();
    void addressBoxOnItsOwnRow();
    void dateAndTimePanes();
    void lockKeyPanes_data();
    void lockKeyPanes();
    void toolBarToggleHidesAllThree();
    void menuBarWithoutDocuments();
    void barStateKeptUnderStandardToolBars_data();
    void barStateKeptUnderStandardToolBars();
    void placementComesBack();
    void statusNotesReadWhole_data();
    void statusNotesReadWhole();
    void longNoticeFitsBesideThePanes();
};

void TestMainFrame::toolBarButtons() {
    CAppFixture fx;
    fx.Start();
    const QList<QAction*> actions = fx.Frame().GetToolBar()->actions();
    QCOMPARE(actions.size(), 14);
    // Each label says which document it makes or opens.
    const QList<QPair<UINT, QString>> expected{{ID_FILE_NEW, u"New Portfolio"_s},
                                               {ID_FILE_OPEN, u"Open Portfolio"_s},
                                               {ID_HISTORY, u"Open History"_s},
                                               {0, u""_s},
                                               {ID_NEW_STOCK_WATCH, u"New Watch"_s},
                                               {ID_OPEN_STOCK_WATCH, u"Open Watch"_s},
                                               {0, u""_s},
                                               {ID_BROWSER_BACK, u"Back"_s},
                                               {ID_BROWSER_FORWARD, u"Forward"_s},
                                               {ID_STOP, u"Stop"_s},
                                               {ID_REFRESH, u"Refresh"_s},
                                               {ID_BROWSER_SEARCH, u"Search"_s},
                                               {ID_FAVORITES, u"Favorites"_s},
                                               {ID_FILE_PRINT, u"Print"_s}};
    for (int i = 0; i < 14; ++i) {
        QAction* a = actions[i];
        if (expected[i].first == 0) {
            QVERIFY2(a->isSeparator(), qPrintable(QString::number(i)));
            continue;
        }
        QCOMPARE(a->data().toUInt(), expected[i].first);
        QCOMPARE(a->text(), expected[i].second);
        QVERIFY2(!a->icon().isNull(), qPrintable(a->text()));
    }
    QCOMPARE(fx.Frame().GetToolBar()->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
    // Buttons follow the route when the program is idle: nobody handles Back without a browser.
    CAppFixture::RunUntilIdle();
    QVERIFY(!actions[7]->isEnabled());
    QVERIFY(actions[12]->isEnabled()); // Favorites
    // Only the favourites button has a drop-down arrow.
    QToolButton* favorites = fx.Frame().GetFavoritesButton();
    QVERIFY(favorites);
    QCOMPARE(favorites->popupMode(), QToolButton::MenuButtonPopup);
    QVERIFY(favorites->menu());
}

void TestMainFrame::busyAnimationFollowsQuoteBusy() {
    CAppFixture fx;
    fx.Start();
    CBusyAnimation* busy = fx.Frame().GetAnimation();
    QVERIFY(busy->FrameCount() > 1);
    QVERIFY(!busy->IsPlaying());
    QCOMPARE(busy->CurrentFrame(), 0);

    fx.Frame().SendNotify(WM_QUOTE_BUSY, 1L);
    QVERIFY(busy->IsPlaying());
    QTRY_VERIFY_WITH_TIMEOUT(busy->CurrentFrame() > 0, 30000);
    // It goes round: from the last frame back to the first.
    QTRY_VERIFY_WITH_TIMEOUT(busy->CurrentFrame() == busy->FrameCount() - 1, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(busy->CurrentFrame() < busy->FrameCount() - 1, 30000);

    fx.Frame().SendNotify(WM_QUOTE_BUSY, 0L);
    QVERIFY(!busy->IsPlaying());
    QCOMPARE(busy->CurrentFrame(), 0);
    QTest::qWait(3 * kBusyFrameIntervalMs);
    QCOMPARE(busy->CurrentFrame(), 0);

    // The last sender wins: a second start while it runs changes nothing, one stop ends it.
    fx.Frame().SendNotify(WM_QUOTE_BUSY, 1L);
    fx.Frame().SendNotify(WM_QUOTE_BUSY, 1L);
    fx.Frame().SendNotify(WM_QUOTE_BUSY, 0L);
    QVERIFY(!busy->IsPlaying());
}

void TestMainFrame::addressBoxOnItsOwnRow() {
    CAppFixture fx;
    fx.Start();
    QToolBar* address = fx.Frame().GetAddressBar();
    QVERIFY(fx.Frame().toolBarBreak(address));
    QVERIFY(!fx.Frame().toolBarBreak(fx.Frame().GetAnimationBar()));
    QCOMPARE(fx.Frame().toolBarArea(fx.Frame().GetAnimationBar()), Qt::TopToolBarArea);
    auto* label = address->findChild<QLabel*>();
    QVERIFY(label);
    QCOMPARE(label->text(), QStringLiteral("Address"));
    QVERIFY(fx.Frame().GetAddressBox()->isEditable());
    QVERIFY(fx.Frame().GetAddressBar()->y() > fx.Frame().GetToolBar()->y());

    // A visited address goes into the box once, whatever its case, and stops the animation.
    fx.Frame().SendNotify(WM_QUOTE_BUSY, 1L);
    const QString a = QStringLiteral("http://127.0.0.1/a");
    const QString upper = QStringLiteral("HTTP://127.0.0.1/A");
    fx.Frame().SendNotify(WM_ADDRESS_VISITED, a);
    fx.Frame().SendNotify(WM_ADDRESS_VISITED, upper);
    QCOMPARE(fx.Frame().GetAddressBox()->count(), 1);
    QCOMPARE(fx.Frame().GetAddressBox()->currentText(), upper);
    QVERIFY(!fx.Frame().GetAnimation()->IsPlaying());
}

void TestMainFrame::dateAndTimePanes() {
    CAppFixture fx;
    fx.Start();
    QLabel* date = fx.Frame().GetDatePane();
    QLabel* time = fx.Frame().GetTimePane();
    QVERIFY(date->isVisible());
    QVERIFY(time->isVisible());
    QCOMPARE(date->text(), COleDateTime::GetCurrentTime().Format(QStringLiteral("%x")));
    // The clock moves on by itself, once a second.
    time->setText(QString());
    QTRY_VERIFY_WITH_TIMEOUT(!time->text().isEmpty(), 30000);
    COleDateTime parsed;
    QVERIFY2(parsed.ParseDateTime(time->text(), COleDateTime::VAR_TIMEVALUEONLY), qPrintable(time->text()));
}

void TestMainFrame::lockKeyPanes_data() {
    QTest::addColumn<bool>("caps");
    QTest::addColumn<bool>("num");
    QTest::addColumn<bool>("scroll");
    QTest::addColumn<QStringList>("texts");
    QTest::newRow("all off") << false << false << false << QStringList{u""_s, u""_s, u""_s};
    QTest::newRow("caps") << true << false << false << QStringList{u"CAP"_s, u""_s, u""_s};
    QTest::newRow("num and scroll") << false << true << true << QStringList{u""_s, u"NUM"_s, u"SCRL"_s};
}

void TestMainFrame::lockKeyPanes() {
    QFETCH(bool, caps);
    QFETCH(bool, num);
    QFETCH(bool, scroll);
    QFETCH(QStringList, texts);
    CAppFixture fx;
    fx.Start();
    CMainFrame& f = fx.Frame();
    QLabel* panes[] = {f.GetCapsPane(), f.GetNumPane(), f.GetScrollPane()};
    LockKeys keys;
    f.SetLockKeyReader([&keys] { return keys; });
    QList<int> offWidths;
    for (QLabel* pane : panes)
        offWidths << pane->width();
    keys = LockKeys{caps, num, scroll};
    f.UpdateLockKeys();
    QCoreApplication::processEvents();
    // CAP, NUM and SCRL, then Date and Time, left to right; a pane keeps its width on and off,
    // and its text fits it.
    QWidget* order[] = {panes[0], panes[1], panes[2], f.GetDatePane(), f.GetTimePane()};
    for (int i = 0; i < 5; ++i) {
        QVERIFY(order[i]->isVisible());
        if (i > 0)
            QVERIFY2(order[i]->x() > order[i - 1]->x(), qPrintable(order[i]->objectName()));
    }
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(panes[i]->text(), texts.at(i));
        QCOMPARE(panes[i]->width(), offWidths.at(i));
        QVERIFY(panes[i]->fontMetrics().horizontalAdvance(texts.at(i)) <= panes[i]->contentsRect().width());
    }
    // The clock's tick reads them again.
    keys = LockKeys{};
    QTRY_VERIFY_WITH_TIMEOUT(
        panes[0]->text().isEmpty() && panes[1]->text().isEmpty() && panes[2]->text().isEmpty(), 30000);
}

void TestMainFrame::toolBarToggleHidesAllThree() {
    CAppFixture fx;
    fx.Start();
    CMainFrame& f = fx.Frame();
    QVERIFY(f.IsCommandEnabled(ID_VIEW_TOOLBAR));
    QVERIFY(f.ExecuteCommand(ID_VIEW_TOOLBAR));
    QVERIFY(f.GetToolBar()->isHidden());
    QVERIFY(f.GetAnimationBar()->isHidden());
    QVERIFY(f.GetAddressBar()->isHidden());
    QVERIFY(f.ExecuteCommand(ID_VIEW_TOOLBAR));
    QVERIFY(f.GetToolBar()->isVisible());
    QVERIFY(f.GetAnimationBar()->isVisible());
    QVERIFY(f.GetAddressBar()->isVisible());

    QVERIFY(f.ExecuteCommand(ID_VIEW_SUMMARY_BAR));
    QVERIFY(f.GetSummaryBar()->isHidden());
    QVERIFY(f.ExecuteCommand(ID_VIEW_STATUS_BAR));
    QVERIFY(f.statusBar()->isHidden());
}

void TestMainFrame::menuBarWithoutDocuments() {
    CAppFixture fx;
    fx.Start();
    QCOMPARE(fx.Frame().GetMenuResource(), IDR_MAINFRAME);
    QStringList titles;
    for (QAction* a : fx.Frame().menuBar()->actions())
        titles.append(a->text());
    QCOMPARE(titles, (QStringList{u"&File"_s, u"&View"_s, u"&Help"_s}));
    QMenu* file = fx.Frame().menuBar()->actions().at(0)->menu();
    QStringList items;
    for (QAction* a : file->actions())
        items.append(a->isSeparator() ? QStringLiteral("-") : a->text());
    QCOMPARE(items, (QStringList{u"&New Portfolio...\tCtrl+N"_s, u"New Stock Watch"_s,
                                 u"&Open Portfolio...\tCtrl+O"_s, u"Open Stock Watch"_s, u"-"_s,
                                 u"Recent File"_s, u"-"_s, u"E&xit"_s}));
}

void TestMainFrame::barStateKeptUnderStandardToolBars_data() {
    QTest::addColumn<int>("saveWorkspace");
    QTest::addColumn<bool>("restored");
    QTest::newRow("Save Workspace on") << 1 << true;
    QTest::newRow("Save Workspace off: kept, not restored") << 0 << false;
}

void TestMainFrame::barStateKeptUnderStandardToolBars() {
    QFETCH(int, saveWorkspace);
    QFETCH(bool, restored);
    CAppFixture fx;
    fx.Profile().WriteProfileInt(QStringLiteral("Settings\\Refresh Interval"),
                                 QStringLiteral("Save Workspace"), saveWorkspace);
    fx.Start();
    fx.Frame().ExecuteCommand(ID_VIEW_SUMMARY_BAR);
    QVERIFY(fx.Frame().GetSummaryBar()->isHidden());
    fx.Stop();
    QVERIFY(!fx.Profile()
                 .GetProfileString(QStringLiteral("Standard Tool Bars"), QStringLiteral("State"))
                 .isEmpty());
    fx.Start();
    QCOMPARE(fx.Frame().GetSummaryBar()->isHidden(), restored);
}

void TestMainFrame::placementComesBack() {
    CAppFixture fx;
    fx.Start();
    fx.Frame().setGeometry(QRect(40, 50, 900, 640));
    const QRect before = fx.Frame().geometry();
    fx.Stop();
    QVERIFY(!fx.Profile()
                 .GetProfileString(QStringLiteral("Settings"), QStringLiteral("Window Position"))
                 .isEmpty());
    fx.Start();
    QCOMPARE(fx.Frame().geometry(), before);
}

void TestMainFrame::longNoticeFitsBesideThePanes() {
    CAppFixture fx;
    fx.Start();
    CMainFrame& frame = fx.Frame();
    frame.resize(1024, 768);
    frame.SetQuoteSourceNote(u"Simulated quotes"_s);
    const QString notice =
        u"The quote gateway at 127.0.0.1:8701 serves Yahoo Finance, not the simulated market as "
        "the settings ask: Tavinel uses its own at 127.0.0.1:40839 for this run."_s;
    frame.ShowNotice(notice);
    QTRY_VERIFY_WITH_TIMEOUT(frame.GetNoticePane()->isVisible(), 30000);
    QLabel* pane = frame.GetNoticePane();
    QLabel* source = frame.statusBar()->findChild<QLabel*>(u"SourcePane"_s);
    QVERIFY(source && source->isVisible());
    // Cut with an ellipsis to the room left of the panes, never drawn under them; the whole text
    // stays a hover away.
    QVERIFY2(pane->geometry().right() < source->geometry().left(), qPrintable(pane->text()));
    QVERIFY2(pane->fontMetrics().horizontalAdvance(pane->text()) <= pane->contentsRect().width(),
             qPrintable(pane->text()));
    QVERIFY2(pane->text().endsWith(QChar(0x2026)), qPrintable(pane->text()));
    QVERIFY(pane->text().startsWith(u"The quote gateway"_s));
    QCOMPARE(pane->toolTip(), notice);
    // With room enough it is whole.
    frame.resize(2400, 768);
    QTRY_COMPARE_WITH_TIMEOUT(pane->text(), notice, 30000);
}

QTEST_MAIN(TestMainFrame)
void TestMainFrame::statusNotesReadWhole_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("points");
    // The window as it first opens on a 1024x768 screen, that screen and a 1600x1000 one filled.
    const QSize sizes[] = {{922, 691}, {1024, 768}, {1600, 1000}};
    // 0: the font as it is; 12: the desktops' larger default (a dark theme's, for one).
    for (const int points : {0, 12}) {
        for (const QSize& size : sizes) {
            const QString at = u" at %1x%2, %3 pt"_s.arg(size.width()).arg(size.height()).arg(points);
            QTest::newRow(qPrintable(u"gateway"_s + at)) << size << QStringList{u"gateway"_s} << points;
            QTest::newRow(qPrintable(u"instance"_s + at)) << size << QStringList{u"instance"_s} << points;
            QTest::newRow(qPrintable(u"both"_s + at))
                << size << QStringList{u"gateway"_s, u"instance"_s} << points;
        }
    }
}

// A lasting note is drawn whole in the room its pane has, beside the panes at its right and never
// under them; the whole story is its tool tip, and a menu's help text covers it only for a while.
void TestMainFrame::statusNotesReadWhole() {
    QFETCH(QSize, size);
    QFETCH(QStringList, keys);
    QFETCH(int, points);
    const QFont font = QApplication::font();
    const auto restoreFont = qScopeGuard([font] { QApplication::setFont(font); });
    if (points > 0) {
        QFont larger = font;
        larger.setFamily(u"DejaVu Sans"_s);
        larger.setPointSize(points);
        QApplication::setFont(larger);
    }
    const QString gatewayFull =
        u"The quote gateway at 127.0.0.1:8701 serves the simulated market (seed 1), not "
        u"Yahoo Finance as the settings ask: Tavinel uses its own at 127.0.0.1:65535 "
        u"for this run."_s;
    const QString instanceFull =
        u"Tavinel runs on its own: /tmp/tavinel-1000/tavinel is not a socket of yours, so a second start "
        u"cannot find this copy."_s;
    const QString gatewayShort = CQuoteGateProcess::PassedOverNote(65535, 8701);
    QCOMPARE(gatewayShort, u"Own quote gateway on port 65535, not 8701"_s);
    const QString instanceShort = CSingleInstance::ShortRunsAlone();
    CAppFixture fx;
    fx.Start();
    CMainFrame& f = fx.Frame();
    f.resize(size);
    f.SetQuoteSourceNote(u"Simulated quotes"_s);
    QStringList shorts, fulls;
    for (const QString& key : keys) {
        const bool gateway = key == u"gateway"_s;
        f.SetStatusNote(key, gateway ? gatewayShort : instanceShort, gateway ? gatewayFull : instanceFull);
        shorts << (gateway ? gatewayShort : instanceShort);
        fulls << (gateway ? gatewayFull : instanceFull);
    }
    CStatusNotePane* pane = f.GetNoticePane();
    QVERIFY(pane);
    QTRY_VERIFY_WITH_TIMEOUT(pane->isVisible() && f.width() == size.width(), 30000);
    QCoreApplication::processEvents();

    const auto checkDrawn = [&] {
        QVERIFY(pane->isVisible());
        QVERIFY2(pane->fontMetrics().horizontalAdvance(pane->text()) <= pane->contentsRect().width(),
                 qPrintable(pane->text()));
        // Each note alone reads whole; two at once may be cut, never mid-letter.
        if (keys.size() == 1)
            QCOMPARE(pane->text(), shorts.first());
        else
            QVERIFY2(pane->text() == shorts.join(u"; "_s) || pane->text().endsWith(u'\u2026'),
                     qPrintable(pane->text()));
        QCOMPARE(pane->toolTip(), fulls.join(u'\n'));
        for (QLabel* other : f.statusBar()->findChildren<QLabel*>()) {
            if (other == pane || !other->isVisible())
                continue;
            QVERIFY2(!pane->geometry().intersects(other->geometry()), qPrintable(other->objectName()));
        }
    };
    checkDrawn();
    if (QTest::currentTestFailed())
        return;
    // A menu's help text shows instead for a while; the note comes back after it.
    f.statusBar()->showMessage(u"Opens a new portfolio"_s);
    QCoreApplication::processEvents();
    f.statusBar()->clearMessage();
    QTRY_VERIFY_WITH_TIMEOUT(pane->isVisible(), 30000);
    checkDrawn();
}

#include "test_mainframe.moc"
