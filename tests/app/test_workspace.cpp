// The workspace: the windows open at exit are recorded in the recent file list
// with their placements (older entries do not survive) and reopened at the next
// start; "Save Workspace" off opens nothing.

#include "appfixture.h"
#include "commandids.h"
#include "doctemplate.h"
#include "document.h"
#include "menuitems.h"
#include "view.h"

#include <QMenu>
#include <QMenuBar>

using namespace Qt::StringLiterals;

namespace {
const QString kRecent = u"Recent File List"_s;

QStringList RecentEntries(CProfile& profile) {
    QStringList out;
    for (int i = 1; i <= 40; ++i) {
        const QString v = profile.GetProfileString(kRecent, u"File%1"_s.arg(i));
        if (v.isEmpty())
            break;
        out.append(v);
    }
    return out;
}

// Path and type of every open window, in the order they were opened.
QList<QPair<QString, UINT>> OpenWindows(CAppFixture& fx) {
    QList<QPair<QString, UINT>> out;
    for (CChildFrame* f : fx.Windows()) {
        CView* v = f->GetActiveView();
        out.append({v->GetDocument()->GetPathName(), v->GetDocTemplate()->GetResourceID()});
    }
    return out;
}
} // namespace

class TestWorkspace : public QObject {
    Q_OBJECT

private slots:
    void noWindowsLeaveNoEntries();
    void windowsComeBackAtNextStart();
    void tenAddedLastSurvive();
    void performanceWindowsComeBack();
    void saveWorkspaceOffOpensNothing();
    void entriesChooseTheirType_data();
    void entriesChooseTheirType();
    void pathsDifferingInCaseStayApart();
    void theRecentFilesMenuShowsDocumentsOnly();
};

void TestWorkspace::noWindowsLeaveNoEntries() {
    CAppFixture fx;
    for (int i = 1; i <= 3; ++i)
        fx.Profile().WriteProfileString(kRecent, u"File%1"_s.arg(i), fx.DataFile(u"old%1.tvp"_s.arg(i)));
    fx.Profile().WriteProfileInt(u"Settings\\Refresh Interval"_s, u"Save Workspace"_s, 0);
    fx.Start();
    QCOMPARE(fx.App().GetRecentFileList().GetCount(), 3);
    fx.Stop();
    QCOMPARE(RecentEntries(fx.Profile()), QStringList());
}

void TestWorkspace::windowsComeBackAtNextStart() {
    CAppFixture fx;
    const QString a = fx.MakePortfolio(u"Alpha"_s, 10.0, {{u"IBM"_s, 1, 2.0, 3.0}});
    const QString b = fx.MakePortfolio(u"Beta"_s, 20.0);
    const QString w = fx.MakePortfolio(u"Watch"_s, 2000.0, {{u"AAPL"_s, 0, 0, 1.0}}, {}, u".tvpw"_s);
    // An older entry of the recent file list does not survive the exit.
    fx.Profile().WriteProfileString(kRecent, u"File1"_s, fx.DataFile(u"old.tvp"_s));
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(a));
    QVERIFY(fx.App().OpenDocumentFile(b));
    QVERIFY(fx.App().OpenDocumentFile(w));
    // A history window on the file whose portfolio window is open too.
    QVERIFY(fx.App().OpenHistoryDocument(a));
    QCOMPARE(fx.Windows().size(), 4);
    QMap<QString, QRect> places;
    for (int i = 0; i < 3; ++i) {
        CChildFrame* f = fx.Windows()[i];
        f->setGeometry(QRect(10 + 30 * i, 20 + 25 * i, 300 + 10 * i, 200 + 5 * i));
        places.insert(f->GetActiveView()->GetDocument()->GetPathName(), f->geometry());
    }
    // The history window on the same file keeps its own placement apart.
    fx.Windows()[3]->setGeometry(QRect(5, 5, 250, 150));
    const QRect historyPlace = fx.Windows()[3]->geometry();
    fx.Stop();
    // The portfolio's placement stays under the file's own path, as older settings have it.
    QCOMPARE(fx.Profile().GetProfileString(u"Settings"_s, a + u" Position"_s).section(u' ', 6),
             u"10 20 310 220"_s);

    // Recorded once per file, in the order of the types: portfolios, stock watch, history.
    QCOMPARE(RecentEntries(fx.Profile()), (QStringList{a, w, b}));

    fx.Start();
    // The most recently added first: the history comes back as the portfolio it was on, once.
    const QList<QPair<QString, UINT>> expected{{a, 129}, {w, 134}, {b, 129}};
    QCOMPARE(OpenWindows(fx), expected);
    for (CChildFrame* f : fx.Windows())
        QCOMPARE(f->geometry(), places.value(f->GetActiveView()->GetDocument()->GetPathName()));
    // Opened again, the history window comes back where it was.
    QVERIFY(fx.App().OpenHistoryDocument(a));
    QCOMPARE(fx.Windows().size(), 4);
    QCOMPARE(fx.Windows()[3]->geometry(), historyPlace);
}

void TestWorkspace::performanceWindowsComeBack() {
    CAppFixture fx;
    const QString a = fx.MakePortfolio(u"Alpha"_s, 10.0, {{u"IBM"_s, 1, 2.0, 3.0}});
    const QString b = fx.MakePortfolio(u"Beta"_s, 20.0);
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(a));
    fx.App().OpenPerformance(a);
    fx.App().OpenPerformance(b);
    fx.App().OpenPerformance(a); // brought to the front, not opened twice
    QCOMPARE(fx.Windows().size(), 3);
    QCOMPARE(fx.Windows()[2]->windowTitle(), u"Performance: Beta"_s);
    fx.Windows()[2]->setGeometry(QRect(40, 30, 420, 260));
    const QRect place = fx.Windows()[2]->geometry();
    fx.Stop();

    // The recent file list holds the portfolio only: the Performance windows are kept apart.
    QCOMPARE(RecentEntries(fx.Profile()), QStringList{a});
    fx.Start();
    QCOMPARE(OpenWindows(fx), (QList<QPair<QString, UINT>>{{a, 129}, {a, 136}, {b, 136}}));
    QCOMPARE(fx.Windows()[2]->geometry(), place);
}

void TestWorkspace::tenAddedLastSurvive() {
    CAppFixture fx;
    QStringList paths;
    for (int i = 0; i < 12; ++i)
        paths.append(fx.MakePortfolio(u"P%1"_s.arg(QString::number(i + 10)), 0.0));
    fx.Start();
    for (const QString& p : paths)
        QVERIFY(fx.App().OpenDocumentFile(p));
    fx.Stop();
    const QStringList entries = RecentEntries(fx.Profile());
    QCOMPARE(entries.size(), 10);
    // The most recently added first: the last two opened windows are the first ones kept.
    QStringList last10 = paths.mid(2);
    std::reverse(last10.begin(), last10.end());
    QCOMPARE(entries, last10);
}

void TestWorkspace::saveWorkspaceOffOpensNothing() {
    CAppFixture fx;
    const QString a = fx.MakePortfolio(u"Alpha"_s, 10.0);
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(a));
    fx.Stop();
    QCOMPARE(RecentEntries(fx.Profile()), QStringList{a});
    fx.Profile().WriteProfileInt(u"Settings\\Refresh Interval"_s, u"Save Workspace"_s, 0);
    fx.Start();
    QVERIFY(fx.Windows().isEmpty());
}

void TestWorkspace::entriesChooseTheirType_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("type");
    QTest::newRow("portfolio") << u"Retire.tvp"_s << 129;
    QTest::newRow("stock watch") << u"Tech.tvpw"_s << 134;
    QTest::newRow(".tvpw wins over .tvp") << u"a.tvp.tvpw"_s << 134;
    QTest::newRow("upper case extension") << u"BIG.TVP"_s << 129;
}

void TestWorkspace::entriesChooseTheirType() {
    QFETCH(QString, name);
    QFETCH(int, type);
    CAppFixture fx;
    const QString path =
        fx.MakePortfolio(name.section(u'.', 0, 0), 1.0, {}, {}, u"."_s + name.section(u'.', 1));
    fx.Profile().WriteProfileString(kRecent, u"File1"_s, path);
    fx.Start();
    QCOMPARE(OpenWindows(fx), (QList<QPair<QString, UINT>>{{path, UINT(type)}}));
}

void TestWorkspace::pathsDifferingInCaseStayApart() {
    CAppFixture fx;
    const QString lower = fx.MakePortfolio(u"case"_s, 1.0);
    const QString upper = fx.MakePortfolio(u"CASE"_s, 2.0);
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(lower));
    QVERIFY(fx.App().OpenDocumentFile(upper));
    QCOMPARE(fx.Windows().size(), 2);
    fx.Stop();
    QCOMPARE(RecentEntries(fx.Profile()), (QStringList{upper, lower}));
}

void TestWorkspace::theRecentFilesMenuShowsDocumentsOnly() {
    CAppFixture fx;
    const QString a = fx.MakePortfolio(u"Alpha"_s, 10.0);
    fx.Start();
    // The browser window's workspace entry (written at exit) is no document.
    fx.App().AddToRecentFileList(a);
    fx.App().AddToRecentFileList(QDir::current().filePath(u"build/bin/tavbrowser"_s));
    QMenu* file = TopMenu(fx.Frame().menuBar(), u"&File"_s);
    QVERIFY(file);
    fx.Frame().UpdateMenuItems(file);
    QStringList shown;
    for (QAction* a : file->actions()) {
        const UINT id = a->data().toUInt();
        if (a->isVisible() && id >= ID_FILE_MRU_FILE1 && id <= ID_FILE_MRU_LAST)
            shown << a->text();
    }
    QCOMPARE(shown, QStringList{u"&1 "_s + a});
    // Its item opens that document.
    for (QAction* item : file->actions()) {
        if (item->text() == u"&1 "_s + a)
            item->trigger();
    }
    QTRY_VERIFY_WITH_TIMEOUT(!fx.Windows().isEmpty(), 30000);
    QCOMPARE(fx.Windows().constLast()->GetActiveView()->GetDocument()->GetPathName(), a);
}

QTEST_MAIN(TestWorkspace)
#include "test_workspace.moc"
