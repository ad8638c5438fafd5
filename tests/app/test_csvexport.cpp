// Export to CSV through the program itself: the Portfolio menu of a portfolio
// window and the right-click menu of a history window, each answered with a file
// in a temporary folder and read back; and exports that cannot be written, which
// say why and leave what was on disk as it was.

#include "appfixture.h"
#include "commandids.h"
#include "historydoc.h"
#include "historyview.h"
#include "menuitems.h"
#include "numberformat.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMenuBar>

#include <csignal>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// A portfolio file in the data folder with two holdings and three history entries.
QString MakePortfolio(CAppFixture& fx) {
    // SaveToFile() below writes into this folder, which may not exist yet.
    QDir().mkpath(fx.DataFolder());
    CTavinelDoc doc;
    doc.SetPathName(fx.DataFile(u"Retire.tvp"_s));
    doc.m_pUserObj = std::make_unique<CUserObj>(u"Retire"_s, 500.0);
    CUserObj& a = *doc.m_pUserObj;
    // MSFT is added before IBM, the reverse of the expected output, so the test shows that the
    // export follows the list's order by ticker.
    CTickerObj* msft = a.m_holdings.AddNew();
    msft->m_strTicker = u"MSFT"_s;
    msft->m_dShares = 10;
    msft->m_dPurchasePrice = 20;
    msft->m_dLastTrade = 18.5;
    msft->m_dChange = -0.5;
    msft->m_dtLastTrade = COleDateTime(2026, 12, 18, 16, 0, 0);
    // This comma, the quotes in IBM's comment and the line break in the first history entry are
    // the characters that force a CSV field to be quoted.
    msft->m_strCompany = u"Microsoft, Corp."_s;
    CTickerObj* ibm = a.m_holdings.AddNew();
    ibm->m_strTicker = u"IBM"_s;
    ibm->m_dShares = 100;
    ibm->m_dPurchasePrice = 10;
    ibm->m_dLastTrade = 12.5;
    ibm->m_dChange = 1.25;
    ibm->m_strComment = u"long \"hold\""_s;
    for (const auto& h : a.m_holdings)
        h->UpdateValues();

    CTickerObj* bought = a.m_history.AddNew();
    bought->m_strTicker = u"IBM"_s;
    bought->m_dShares = 100;
    bought->m_dPurchasePrice = 10;
    // Midnight stands for a date without a time: the export shows 2001-01-02, while the sale at
    // 10:15 keeps its time.
    bought->m_dtPurchase = COleDateTime(2001, 1, 2, 0, 0, 0);
    bought->m_strComment = u"first\nbuy"_s;
    CTickerObj* sold = a.m_history.AddNew();
    sold->m_nType = CTickerObj::Sale;
    sold->m_strTicker = u"MSFT"_s;
    sold->m_dShares = 5;
    sold->m_dPurchasePrice = 20;
    sold->m_dtPurchase = COleDateTime(2001, 1, 3, 0, 0, 0);
    sold->m_dSalePrice = 25;
    sold->m_dtSale = COleDateTime(2001, 3, 4, 10, 15, 0);
    sold->m_dProfit = 25;
    CTickerObj* dividend = a.m_history.AddNew();
    dividend->m_nType = CTickerObj::Dividend;
    dividend->m_dtPurchase = COleDateTime(2001, 6, 30, 0, 0, 0);
    dividend->m_dProfit = 12.34;
    // Letters outside ASCII, to pin down the encoding of the exported file.
    dividend->m_strComment = u"Größe, €"_s;
    // QVERIFY returns without a value, so it cannot be used in a function that returns a string.
    // The tests have nothing to work on without this file, so the run ends here.
    if (!doc.SaveToFile())
        qFatal("cannot write the test portfolio");
    return doc.GetPathName();
}

// The exact bytes expected. IBM costs 100 x 10 = 1000 and is worth 100 x 12.5 = 1250, a profit of
// 250; MSFT is worth 185 against 200, so -15. Quotes inside a field are doubled, and a trade time
// that was never set gives an empty field.
const QByteArray kHoldings =
    "Ticker,Shares,Pur Price,Pur Cost,Curr Price,Change,Curr Value,Profit/Loss,Last Trade Time,Company,"
    "Comment\r\n"
    "IBM,100,10.00,1000.00,12.50,1.25,1250.00,250.00,,,\"long \"\"hold\"\"\"\r\n"
    "MSFT,10,20.00,200.00,18.50,-0.50,185.00,-15.00,2026-12-18 16:00:00,\"Microsoft, Corp.\",\r\n";

// The price is the purchase price for a purchase and the sale price for a sale, so the sale totals
// 5 x 25 = 125; a dividend's total is its amount. Records end in CR LF, but the line break inside
// a comment stays a plain LF. The text is UTF-8 with no mark in front. The literal is split before
// "e" because a hex escape would take that letter as a further digit.
const QByteArray kHistory =
    "Type,Purchase Date,Sell Date,Ticker,Shares,Price,Total,Profit/Loss,Comment,Commission\r\n"
    "Purchase,2001-01-02,,IBM,100,10.00,1000.00,0.00,\"first\nbuy\",0.00\r\n"
    "Sale,2001-01-03,2001-03-04 10:15:00,MSFT,5,25.00,125.00,25.00,,0.00\r\n"
    "Dividend,2001-06-30,,,0,0.00,12.34,12.34,\"Gr\xC3\xB6\xC3\x9F"
    "e, \xE2\x82\xAC\",\r\n";

// A file that cannot be opened reads as empty, so a missing export fails the comparison with the
// expected bytes.
QByteArray ReadAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool WriteAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// The Portfolio menu's Export item, enabled as the menu shows it.
QAction* PortfolioExportItem(CMainFrame& frame) {
    return ShownMenuItem(TopMenu(frame.menuBar(), u"&Portfolio"_s), ID_EXPORT_CSV);
}

// A file size limit for this process while it lives; a write past it fails with EFBIG.
class CFileSizeLimit {
public:
    explicit CFileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        // The default action of SIGXFSZ ends the process. It has to be ignored before the limit
        // takes effect, so that a write that is too long returns an error instead.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = m_old;
        // Only the soft limit is lowered. The hard limit stays, which lets the destructor raise
        // the soft one again without special rights.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~CFileSizeLimit() {
        // The reverse order of the constructor: the limit is lifted while the signal is still
        // ignored.
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

} // namespace

class TestCsvExport : public QObject {
    Q_OBJECT
private slots:
    // The user's locale writes numbers with a comma; the export does not.
    void initTestCase() {
        const QLocale german(QLocale::German, QLocale::Germany);
        // Both the Qt default and the program's own number format are set, as either could reach
        // the output. With a decimal comma, 12,50 would split into two CSV fields.
        QLocale::setDefault(german);
        CNumberFormat::SetFromLocale(german);
    }
    void portfolioMenuExportsTheHoldings();
    void historyMenuExportsTheHistory();
    void cancelWritesNothing();
    void failedExportSaysWhyAndChangesNothing_data();
    void failedExportSaysWhyAndChangesNothing();
};

void TestCsvExport::portfolioMenuExportsTheHoldings() {
    CAppFixture fx;
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(MakePortfolio(fx)));
    QAction* item = PortfolioExportItem(fx.Frame());
    QVERIFY(item);
    QCOMPARE(item->text(), u"&Export to CSV..."_s);
    QVERIFY(item->isEnabled());

    QTemporaryDir out;
    const QString target = out.filePath(u"holdings.csv"_s);
    // The answer is queued before the trigger, because the whole export, file dialog included,
    // runs inside it.
    fx.Prompt().PushFileName(target);
    item->trigger();

    QCOMPARE(fx.Prompt().fileRequests.size(), 1);
    const FileDialogRequest& r = fx.Prompt().fileRequests.front();
    QVERIFY(!r.open);
    QCOMPARE(r.filter, u"CSV Files (*.csv)"_s);
    QCOMPARE(r.defaultName, u"Portfolio Retire.csv"_s);
    // Compared as QDir objects, so two spellings of the same folder count as equal.
    QCOMPARE(QDir(r.directory), QDir(fx.DataFolder()));
    // In the list's order (by ticker), numbers with points under a German locale.
    QCOMPARE(ReadAll(target), kHoldings);
    QVERIFY(fx.Prompt().asked.isEmpty());
}

void TestCsvExport::historyMenuExportsTheHistory() {
    CAppFixture fx;
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(MakePortfolio(fx)));
    QVERIFY(fx.Frame().ExecuteCommand(ID_HISTORY));
    CHistoryView* view = nullptr;
    // The history window is one of several by now and is picked out by the type of its view.
    for (CChildFrame* frame : fx.Windows()) {
        if (auto* v = dynamic_cast<CHistoryView*>(frame->GetActiveView()))
            view = v;
    }
    QVERIFY(view);

    QTemporaryDir out;
    const QString target = out.filePath(u"history.csv"_s);
    fx.Prompt().PushFileName(target);
    // Right-click on the list, then the item's mnemonic key.
    QStringList items;
    // Set up before the event is sent, since the menu runs its own event loop until it closes. The
    // timer fires inside that loop, notes the items and presses E, the letter marked in "&Export".
    // Without a menu the list stays empty and the check after it fails.
    QTimer::singleShot(0, this, [&items] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* a : menu->actions())
            items << a->text();
        QTest::keyClick(menu, Qt::Key_E);
    });
    CListCtrl& list = view->GetListCtrl();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10),
                            list.viewport()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(list.viewport(), &event);
    QVERIFY(items.contains(u"&Export to CSV..."_s));

    QCOMPARE(fx.Prompt().fileRequests.size(), 1);
    const FileDialogRequest& r = fx.Prompt().fileRequests.front();
    QVERIFY(!r.open);
    QCOMPARE(r.filter, u"CSV Files (*.csv)"_s);
    QCOMPARE(r.defaultName, u"History Retire.csv"_s);
    QCOMPARE(ReadAll(target), kHistory);
    QVERIFY(fx.Prompt().asked.isEmpty());
}

void TestCsvExport::cancelWritesNothing() {
    CAppFixture fx;
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(MakePortfolio(fx)));
    // The data folder is where the dialog starts, so a file written in spite of the cancel would
    // most likely turn up in this listing.
    const QStringList before = QDir(fx.DataFolder()).entryList(QDir::Files);
    QVERIFY(fx.Frame().ExecuteCommand(ID_EXPORT_CSV)); // the dialog answers with no file
    QCOMPARE(fx.Prompt().fileRequests.size(), 1);
    QCOMPARE(QDir(fx.DataFolder()).entryList(QDir::Files), before);
    QVERIFY(fx.Prompt().asked.isEmpty());
}

void TestCsvExport::failedExportSaysWhyAndChangesNothing_data() {
    QTest::addColumn<QString>("target"); // relative to a temporary folder
    QTest::addColumn<QString>("cause");  // with %1 for the target's full path
    QTest::addColumn<int>("sizeLimit");  // a file size limit during the export, 0 for none
    QTest::addColumn<bool>("readOnlyFolder");
    QTest::newRow("parent is a file")
        << u"plain.txt/out.csv"_s << u"%1 contains an invalid path."_s << 0 << false;
    QTest::newRow("folder missing") << u"gone/out.csv"_s << u"%1 was not found."_s << 0 << false;
    QTest::newRow("disk full over an older export")
        << u"old.csv"_s << u"Destination disk drive is full."_s << 64 << false;
    QTest::newRow("folder not writable") << u"old.csv"_s << u"Access to %1 was denied."_s << 0 << true;
}

void TestCsvExport::failedExportSaysWhyAndChangesNothing() {
    QFETCH(QString, target);
    QFETCH(QString, cause);
    QFETCH(int, sizeLimit);
    QFETCH(bool, readOnlyFolder);
    // Permissions do not hold root back, so the export would succeed and the row would fail for no
    // reason.
    if (readOnlyFolder && geteuid() == 0)
        QSKIP("root writes into read-only folders");
    CAppFixture fx;
    fx.Start();
    QVERIFY(fx.App().OpenDocumentFile(MakePortfolio(fx)));

    QTemporaryDir out;
    // Both files are written before the folder is locked and the size limit set. One serves as a
    // "folder" that is really a file, the other as the older export.
    QVERIFY(WriteAll(out.filePath(u"plain.txt"_s), "a plain file\n"));
    QVERIFY(WriteAll(out.filePath(u"old.csv"_s), "Ticker\r\nOLD\r\n"));
    const QString path = out.filePath(target);
    fx.Prompt().PushFileName(path);
    if (readOnlyFolder)
        QVERIFY(QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::ExeOwner));
    {
        // The limit covers the export alone and ends with this block, before anything else is
        // written. With a limit of 0 the pointer stays null and nothing is changed.
        std::unique_ptr<CFileSizeLimit> limit;
        if (sizeLimit > 0)
            limit = std::make_unique<CFileSizeLimit>(rlim_t(sizeLimit));
        QVERIFY(fx.Frame().ExecuteCommand(ID_EXPORT_CSV));
    }
    // The folder becomes writable again before the checks, so that the temporary folder can be
    // removed even if one of them fails.
    if (readOnlyFolder)
        QFile::setPermissions(out.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The disk-full message has no place for a path, and arg() on a string without a marker prints
    // a warning.
    if (cause.contains(u"%1"_s))
        cause = cause.arg(path);
    // The whole list is compared, so a second message box would fail the test as well.
    QCOMPARE(fx.Prompt().texts(), QStringList{u"The export to CSV did not complete.\n"_s + cause});
    QCOMPARE(fx.Prompt().asked.front().type, MB_OK | MB_ICONEXCLAMATION);
    // Nothing new, nothing changed, no half-written file left behind.
    QCOMPARE(QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             (QStringList{u"old.csv"_s, u"plain.txt"_s}));
    QCOMPARE(ReadAll(out.filePath(u"old.csv"_s)), QByteArray("Ticker\r\nOLD\r\n"));
    QCOMPARE(ReadAll(out.filePath(u"plain.txt"_s)), QByteArray("a plain file\n"));
}

QTEST_MAIN(TestCsvExport)
#include "test_csvexport.moc"
