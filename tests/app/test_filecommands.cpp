// The file commands through the program's own windows: New Portfolio with its
// dialog, checks and replace question, Open Portfolio with its filters, a file
// already open coming to the front, the command line's file, and the portfolios
// reading their files again when the history window changed one.

#include "appfixture.h"
#include "commandids.h"
#include "doctemplate.h"
#include "mainmenus.h"
#include "newdocdlg.h"
#include "view.h"

#include <QLineEdit>

using namespace Qt::StringLiterals;

namespace {

// Fills the next New dialog when it shows and presses Enter in it; with
// pressTwice the dialog gets a second try with then (an answer to a refusal).
void FillNextDialog(std::function<void(CNewDocDlg&)> first, std::function<void(CNewDocDlg&)> then = {}) {
    // The command that opens the dialog blocks until the dialog closes, so this must be called
    // before ExecuteCommand: the zero timer fires inside the dialog's own event loop. Both
    // functions are captured by value because the parameters are gone by then.
    QTimer::singleShot(0, [first, then] {
        auto* dlg = qobject_cast<CNewDocDlg*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        first(*dlg);
        // The key press is handled before keyClick returns. An accepted Enter ends the dialog, so
        // without a second step dlg isn't touched again; a refused one must leave it visible for
        // then.
        QTest::keyClick(dlg->NameEdit(), Qt::Key_Return);
        if (!then)
            return;
        QVERIFY(dlg->isVisible());
        then(*dlg);
    });
}

// Gives null when the active view shows another kind of document. The frame must have an active
// view, as that isn't checked.
CTavinelDoc* PortfolioOf(CChildFrame* frame) {
    return dynamic_cast<CTavinelDoc*>(frame->GetActiveView()->GetDocument());
}

// The account record a portfolio file holds, read by a document of its own.
std::unique_ptr<CUserObj> Stored(const QString& path) {
    // Reading through a separate document shows what is on disk, not what an open window holds in
    // memory. The record is moved out, so the caller owns it after doc is gone; null means the
    // file couldn't be read or held no record.
    CTavinelDoc doc;
    if (!doc.OnOpenDocument(path) || !doc.m_pUserObj)
        return nullptr;
    return std::move(doc.m_pUserObj);
}

// -1 stands for a missing file, so that an existing but empty one, size 0, can be told apart.
qint64 FileSize(const QString& path) {
    return QFileInfo(path).exists() ? QFileInfo(path).size() : -1;
}

} // namespace

// Each test builds its own CAppFixture and prepares files, prompt answers and dialog input before
// the command that uses them, since the command runs to its end before the checks.
class TestFileCommands : public QObject {
    Q_OBJECT

private slots:
    void newPortfolioWithTheDefaultName();
    void typedNameReplacesTheProposal_data();
    void typedNameReplacesTheProposal();
    void nameRequired();
    void newStockWatch();
    void replaceQuestion_data();
    void replaceQuestion();
    void replacingClosesTheWindowOnTheOldFile();
    void openAllFilesReadsAStockWatchAsAPortfolio();
    void openingAnOpenFileActivatesItsWindow();
    void commandLineFileInsteadOfTheWorkspace();
    void reloadPortfolios();
};

void TestFileCommands::newPortfolioWithTheDefaultName() {
    CAppFixture fx;
    fx.Start();
    // An empty step leaves the proposals untouched, so Enter accepts the default name and cash.
    FillNextDialog([](CNewDocDlg&) {});
    QVERIFY(fx.Frame().ExecuteCommand(ID_FILE_NEW));
    const QString path = fx.DataFile(u"Enter Portfolio Name.tvp"_s);
    // Written at once, so the name and cash outlive an exit before any other change.
    const std::unique_ptr<CUserObj> stored = Stored(path);
    QVERIFY(stored);
    QCOMPARE(stored->m_strName, u"Enter Portfolio Name"_s);
    QCOMPARE(stored->m_dCash, 2000.99);
    QVERIFY(stored->m_holdings.IsEmpty());
    QCOMPARE(fx.Windows().size(), 1);
    CTavinelDoc* doc = PortfolioOf(fx.Windows().front());
    QCOMPARE(doc->GetPathName(), path);
    QCOMPARE(doc->GetTitle(), u"Portfolio: Enter Portfolio Name"_s);
    QVERIFY(doc->m_pUserObj);
    QCOMPARE(doc->m_pUserObj->m_strName, u"Enter Portfolio Name"_s);
    QCOMPARE(doc->m_pUserObj->m_dCash, 2000.99);
    QVERIFY(!fx.App().m_newPortfolio.m_bPending);
    QCOMPARE(fx.Frame().GetMenuResource(), IDR_PORTFOLIO);
    QVERIFY(fx.Prompt().asked.isEmpty());
}

void TestFileCommands::typedNameReplacesTheProposal_data() {
    QTest::addColumn<UINT>("command");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("cash"); // empty: none typed
    QTest::addColumn<QString>("file");
    // The cash is typed with a dollar sign and a thousands comma and must be stored as 25000.0.
    // The stock watch row has no cash, which also skips the check of the stored record.
    QTest::newRow("portfolio, cash in dollars")
        << UINT(ID_FILE_NEW) << u"Growth Fund"_s << u"$25,000"_s << u"Growth Fund.tvp"_s;
    QTest::newRow("stock watch") << UINT(ID_NEW_STOCK_WATCH) << u"Tech"_s << QString() << u"Tech.tvpw"_s;
}

// Typed as a user types into the dialog that just opened: the proposed name is
// replaced, not added to ("Enter Portfolio NameGrowth Fund.tvp").
void TestFileCommands::typedNameReplacesTheProposal() {
    QFETCH(UINT, command);
    QFETCH(QString, name);
    QFETCH(QString, cash);
    QFETCH(QString, file);
    CAppFixture fx;
    fx.Start();
    // The lambda runs inside ExecuteCommand below, while the locals it captures by reference still
    // exist. Keys go to whichever widget has the focus, so the test also depends on the name field
    // having it first and on Tab leading to the cash field.
    QTimer::singleShot(0, [&] {
        auto* dlg = qobject_cast<CNewDocDlg*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        // What a window manager does for a dialog that opens.
        QApplication::setActiveWindow(dlg);
        QTest::keyClicks(QApplication::focusWidget(), name);
        if (!cash.isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QTest::keyClicks(QApplication::focusWidget(), cash);
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    });
    QVERIFY(fx.Frame().ExecuteCommand(command));
    QVERIFY(fx.Prompt().asked.isEmpty());
    // Comparing the whole folder listing catches a wrong name as well as a second file: if typing
    // added to the proposal, the single entry would differ.
    QCOMPARE(QDir(fx.DataFolder()).entryList(QDir::Files), QStringList{file});
    if (!cash.isEmpty()) {
        const std::unique_ptr<CUserObj> stored = Stored(fx.DataFile(file));
        QVERIFY(stored);
        QCOMPARE(stored->m_strName, name);
        QCOMPARE(stored->m_dCash, 25000.0);
    }
}

void TestFileCommands::nameRequired() {
    CAppFixture fx;
    fx.Start();
    // The first step makes Enter fail on an empty name; the second closes the still open dialog
    // with Escape, without which ExecuteCommand would not return.
    FillNextDialog([](CNewDocDlg& dlg) { dlg.NameEdit()->clear(); },
                   [](CNewDocDlg& dlg) { QTest::keyClick(dlg.NameEdit(), Qt::Key_Escape); });
    fx.Frame().ExecuteCommand(ID_FILE_NEW);
    QCOMPARE(fx.Prompt().texts(), QStringList{u"Name required."_s});
    // The mask keeps the icon bits of the message type, so the buttons aren't part of this check.
    QCOMPARE(fx.Prompt().asked.front().type & 0xF0, MB_ICONINFORMATION);
    QVERIFY(fx.Windows().isEmpty());
    QVERIFY(QDir(fx.DataFolder()).entryList(QDir::Files).isEmpty());
}

void TestFileCommands::newStockWatch() {
    CAppFixture fx;
    const QString old = fx.MakePortfolio(u"Tech"_s, 2000.0, {{u"AAPL"_s, 0, 0, 1.0}}, {}, u".tvpw"_s);
    fx.Start();
    FillNextDialog([](CNewDocDlg&) {});
    QVERIFY(fx.Frame().ExecuteCommand(ID_NEW_STOCK_WATCH));
    const QString path = fx.DataFile(u"Enter Stockwatch Name.tvpw"_s);
    // A new stock watch exists on disk as an empty file, unlike a new portfolio, which is written
    // with its record at once.
    QCOMPARE(FileSize(path), 0);
    QCOMPARE(fx.Windows().size(), 1);
    QCOMPARE(fx.Windows().front()->GetActiveView()->GetDocTemplate()->GetResourceID(), IDR_STOCKWATCH);
    QCOMPARE(fx.Windows().front()->GetActiveView()->GetDocument()->GetTitle(),
             u"Stock Watch: Enter Stockwatch Name"_s);
    QCOMPARE(fx.Frame().GetMenuResource(), IDR_STOCKWATCH);

    // An existing name asks with the stock watch's own title.
    fx.Prompt().PushAnswer(IDNO);
    // Tech.tvpw was made before the start, so this name collides. After No the old file must still
    // have content, and the one window is that of the stock watch created above.
    FillNextDialog([](CNewDocDlg& dlg) { dlg.NameEdit()->setText(u"Tech"_s); });
    fx.Frame().ExecuteCommand(ID_NEW_STOCK_WATCH);
    QCOMPARE(fx.Prompt().asked.size(), 1);
    QCOMPARE(fx.Prompt().asked.front().caption, u"Create New Stock Watch"_s);
    QVERIFY(FileSize(old) > 0);
    QCOMPARE(fx.Windows().size(), 1);
}

void TestFileCommands::replaceQuestion_data() {
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes replaces the old file") << IDYES;
    QTest::newRow("No leaves it") << IDNO;
}

void TestFileCommands::replaceQuestion() {
    QFETCH(int, answer);
    CAppFixture fx;
    // The old file has a holding and other cash than the 750 typed later, so a replacement can be
    // told from a leftover: its holdings must be empty.
    const QString path = fx.MakePortfolio(u"Old"_s, 5.0, {{u"IBM"_s, 1, 2.0, 3.0}});
    const qint64 before = FileSize(path);
    QVERIFY(before > 0);
    fx.Start();
    fx.Prompt().PushAnswer(answer);
    FillNextDialog([](CNewDocDlg& dlg) {
        dlg.NameEdit()->setText(u"Old"_s);
        dlg.CashEdit()->setText(u"750"_s);
    });
    fx.Frame().ExecuteCommand(ID_FILE_NEW);
    QCOMPARE(fx.Prompt().asked.size(), 1);
    const CScriptedPrompt::Asked& q = fx.Prompt().asked.front();
    QCOMPARE(q.text, path + u" already exists.\n Do you  want to replace it?"_s);
    QCOMPARE(q.caption, u"Create New Portfolio"_s);
    QCOMPARE(q.type, MB_YESNO | MB_ICONQUESTION | 0x100);
    if (answer == IDNO) {
        QCOMPARE(FileSize(path), before);
        QVERIFY(fx.Windows().isEmpty());
        return;
    }
    // After Yes both copies are checked, the record on disk and the one in the open document, as
    // either could still hold the old data.
    const std::unique_ptr<CUserObj> stored = Stored(path);
    QVERIFY(stored);
    QCOMPARE(stored->m_dCash, 750.0);
    QVERIFY(stored->m_holdings.IsEmpty());
    QCOMPARE(fx.Windows().size(), 1);
    CTavinelDoc* doc = PortfolioOf(fx.Windows().front());
    QCOMPARE(doc->m_pUserObj->m_dCash, 750.0);
    QVERIFY(doc->m_pUserObj->m_holdings.IsEmpty());
}

void TestFileCommands::replacingClosesTheWindowOnTheOldFile() {
    CAppFixture fx;
    const QString path = fx.MakePortfolio(u"Old"_s, 5.0, {{u"IBM"_s, 1, 2.0, 3.0}});
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(path));
    fx.Prompt().PushAnswer(IDYES);
    FillNextDialog([](CNewDocDlg& dlg) { dlg.NameEdit()->setText(u"Old"_s); });
    fx.Frame().ExecuteCommand(ID_FILE_NEW);
    // Deletions queued with deleteLater wait for an event loop, and none is running here, so they
    // are carried out by hand. The window count is then polled for up to 30 seconds.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTRY_COMPARE_WITH_TIMEOUT(fx.Windows().size(), 1, 30000);
    CTavinelDoc* doc = PortfolioOf(fx.Windows().front());
    QCOMPARE(doc->m_pUserObj->m_strName, u"Old"_s);
    QVERIFY(doc->m_pUserObj->m_holdings.IsEmpty());
    // The template must have let go of the old document too, not just its window. The cast gives
    // both sides of QCOMPARE the same type.
    QCOMPARE(fx.App().m_pPortfolioTemplate->GetDocuments().size(), size_t(1));
}

void TestFileCommands::openAllFilesReadsAStockWatchAsAPortfolio() {
    CAppFixture fx;
    const QString watch =
        fx.MakePortfolio(u"Tech"_s, 2000.0, {{u"AAPL"_s, 0, 0, 1.0}, {u"MSFT"_s, 0, 0, 2.0}}, {}, u".tvpw"_s);
    fx.Start();
    // The file name is queued first because the command asks for it while it runs.
    fx.Prompt().PushFileName(watch);
    QVERIFY(fx.Frame().ExecuteCommand(ID_FILE_OPEN));
    QCOMPARE(fx.Prompt().fileRequests.size(), 1);
    const FileDialogRequest& r = fx.Prompt().fileRequests.front();
    QVERIFY(r.open);
    QCOMPARE(r.title, u"Open Portfolio File"_s);
    QCOMPARE(r.filter, u"Portfolio Files (*.tvp);;All Files (*)"_s);
    QCOMPARE(r.directory, fx.DataFolder());
    QCOMPARE(fx.Windows().size(), 1);
    CView* view = fx.Windows().front()->GetActiveView();
    // The command decides the kind of window, not the extension: a .tvpw file opened here gets the
    // portfolio template, and its two entries become holdings with 0 shares.
    QCOMPARE(view->GetDocTemplate()->GetResourceID(), IDR_PORTFOLIO);
    CTavinelDoc* doc = PortfolioOf(fx.Windows().front());
    QCOMPARE(doc->m_pUserObj->m_holdings.GetCount(), 2);
    QCOMPARE(doc->m_pUserObj->m_holdings.GetAt(0)->m_dShares, 0.0);
}

void TestFileCommands::openingAnOpenFileActivatesItsWindow() {
    CAppFixture fx;
    const QString a = fx.MakePortfolio(u"A"_s, 1.0);
    const QString b = fx.MakePortfolio(u"B"_s, 2.0);
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(a));
    QVERIFY(fx.App().OpenDocumentFile(b));
    QCOMPARE(PortfolioOf(fx.Frame().MDIGetActive())->GetPathName(), b);
    // Through Open Portfolio and through the recent file list: the same window each time.
    fx.Prompt().PushFileName(a);
    fx.Frame().ExecuteCommand(ID_FILE_OPEN);
    QCOMPARE(fx.Windows().size(), 2);
    QCOMPARE(PortfolioOf(fx.Frame().MDIGetActive())->GetPathName(), a);
    // The position of b is looked up because opening files can reorder the recent list; the
    // command number is the first recent-file command plus that position.
    const int bIndex = int(fx.App().GetRecentFileList().Entries().indexOf(b));
    QVERIFY(bIndex >= 0);
    QVERIFY(fx.Frame().ExecuteCommand(ID_FILE_MRU_FILE1 + UINT(bIndex)));
    QCOMPARE(fx.Windows().size(), 2);
    QCOMPARE(PortfolioOf(fx.Frame().MDIGetActive())->GetPathName(), b);
    // The History command opens a window of its own on the same file, once.
    CDocument* history = fx.App().OpenHistoryDocument(b);
    QVERIFY(history);
    QCOMPARE(fx.Windows().size(), 3);
    // Activates the first window in the list, so that the last check can tell whether asking for
    // the history again brings its window forward. The same pointer and a count of 3 show that no
    // second one was made.
    fx.Frame().MDIActivate(fx.Windows().front());
    QCOMPARE(fx.App().OpenHistoryDocument(b), history);
    QCOMPARE(fx.Windows().size(), 3);
    QCOMPARE(fx.Frame().MDIGetActive()->GetActiveView()->GetDocument(), history);
}

void TestFileCommands::commandLineFileInsteadOfTheWorkspace() {
    CAppFixture fx;
    const QString a = fx.MakePortfolio(u"A"_s, 1.0);
    const QString b = fx.MakePortfolio(u"B"_s, 2.0);
    // A is entered as a recent file before the start, B is passed on the command line. One window,
    // on B, shows that A was not opened beside it.
    fx.Profile().WriteProfileString(u"Recent File List"_s, u"File1"_s, a);
    fx.Start({b});
    QCOMPARE(fx.Windows().size(), 1);
    QCOMPARE(PortfolioOf(fx.Windows().front())->GetPathName(), b);
}

void TestFileCommands::reloadPortfolios() {
    CAppFixture fx;
    const QString a = fx.MakePortfolio(u"A"_s, 1.0);
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(a));
    // The same name gives the same path, so this rewrites the file behind the open document, whose
    // memory still holds cash of 1.0 and no holdings.
    fx.MakePortfolio(u"A"_s, 99.5, {{u"IBM"_s, 1, 2.0, 3.0}});
    // The checks follow without an event loop in between, so the reload must be finished when
    // SendNotify returns.
    fx.Frame().SendNotify(WM_RELOAD_PORTFOLIOS);
    CTavinelDoc* doc = PortfolioOf(fx.Windows().front());
    QCOMPARE(doc->m_pUserObj->m_dCash, 99.5);
    QCOMPARE(doc->m_pUserObj->m_holdings.GetCount(), 1);
}

QTEST_MAIN(TestFileCommands)
#include "test_filecommands.moc"
