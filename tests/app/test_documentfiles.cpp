// The program's windows and the files under them: a file reached by a second path,
// paths that are no files, a history deletion beside a portfolio window whose save
// failed, a History window that follows its file, a file another program changed
// or holds locked.

#include "accountdoc.h"
#include "appfixture.h"
#include "commandids.h"
#include "doctemplate.h"
#include "document.h"
#include "filelock.h"
#include "historyview.h"
#include "lockholder.h"
#include "newdocdlg.h"
#include "view.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QHostInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

const QString kNotAFile = u"%1 cannot be opened: it is a device or a pipe, not a file."_s;

// The marker keeps a missing file apart from an empty one, so a comparison of before and after
// also fails when the file has vanished.
QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Reads the file with a document of its own, so the result is what is on the disk and not what an
// open window holds. The data is moved out because the document ends with this function; null
// means the file could not be read.
std::unique_ptr<CUserObj> Stored(const QString& path) {
    CTavinelDoc doc;
    if (!doc.OnOpenDocument(path) || !doc.m_pUserObj)
        return nullptr;
    return std::move(doc.m_pUserObj);
}

// Sorted, so the tests do not depend on the order of booking. Duplicates stay in, so a purchase
// stored twice would show.
QStringList Tickers(const CTickerList& list) {
    QStringList out;
    for (const auto& r : list)
        out << r->m_strTicker;
    out.sort();
    return out;
}

// The texts a window shows in one column, sorted. No view or no list in it gives an empty result,
// so a comparison fails with a message instead of a crash.
QStringList Rows(CView* view, int column) {
    QStringList out;
    auto* list = view ? view->findChild<CListCtrl*>() : nullptr;
    for (int r = 0; list && r < list->GetItemCount(); ++r)
        out << list->GetItemText(r, column);
    out.sort();
    return out;
}

// Null for a missing document or one without views, which Rows() takes as an empty window.
CView* ViewOf(CDocument* doc) {
    return doc && !doc->GetViews().isEmpty() ? dynamic_cast<CView*>(doc->GetViews().first()) : nullptr;
}

// A purchase through the portfolio window's dialog, as the user books one.
void Buy(CAppFixture& fx, CDocument* portfolio, const QString& ticker, const QString& shares,
         const QString& price) {
    // The command goes to the active window, and a test may have a history window open as well.
    fx.App().ActivateDocument(portfolio);
    // The command below stays in the dialog's modal loop until the dialog closes, so the typing is
    // queued before it and runs inside that loop.
    QTimer::singleShot(0, [=] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        QVERIFY(dlg);
        // The fields are found by their object names, which are the control ids as decimal
        // numbers.
        const auto type = [dlg](int id, const QString& text) {
            auto* edit = dlg->findChild<QLineEdit*>(QString::number(id));
            QVERIFY(edit);
            edit->setFocus();
            // Typing then replaces what the field already holds instead of adding to it.
            edit->selectAll();
            QTest::keyClicks(edit, text);
        };
        type(1014, ticker);
        type(1015, shares);
        type(1016, price);
        // With 0 here a purchase takes just shares times price from the cash: 100 at 10 takes
        // 1000, which the tests count on.
        type(1017, u"0"_s);
        QTest::mouseClick(dlg->findChild<QPushButton*>(u"1"_s), Qt::LeftButton);
    });
    QVERIFY(fx.Frame().ExecuteCommand(ID_STOCK_PURCHASE));
}

// Writes beyond limit bytes fail as on a full disk while it lives.
class CFileSizeLimit {
public:
    // The limit holds for every file this process writes, so it should live only around the steps
    // that are to fail.
    explicit CFileSizeLimit(rlim_t limit) {
        // By default this signal ends the process. Ignored, it lets the write fail with an error
        // that the program can report.
        m_previous = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &m_saved);
        // Only the soft limit is lowered. The hard one stays as it was, so the destructor can
        // raise the soft limit again without special rights.
        rlimit low = m_saved;
        low.rlim_cur = limit;
        m_bSet = ::setrlimit(RLIMIT_FSIZE, &low) == 0;
    }
    // The limit is lifted before the signal's old handling returns; the other way round, a write
    // in between could end the process.
    ~CFileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previous);
    }
    // To be checked first: if the limit was not set, the saves would succeed and the test would
    // prove nothing.
    bool IsSet() const { return m_bSet; }

private:
    rlimit m_saved{};
    void (*m_previous)(int) = nullptr;
    bool m_bSet = false;
};

// The pid of a process that has certainly ended. Waiting for the child also removes its entry from
// the process table; until then the pid would still count as existing.
qint64 DeadPid() {
    const pid_t child = ::fork();
    // The child leaves with _exit, so it runs none of the exit handlers and flushes none of the
    // buffers it inherited from the test.
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

// A lock file as a program with this pid and name leaves it.
void WriteLock(const QString& path, qint64 pid, const QString& program) {
    QFile f(CFileLock::LockFileName(path));
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Three lines: pid, program, host. The host is this machine's own name, so the pid is to be
    // looked up here.
    f.write(QByteArray::number(pid) + '\n' + program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() +
            '\n');
}

} // namespace

// Each test has a fixture of its own. Answers for the scripted prompt are pushed before the step
// that asks, because the question is put and answered while that call is still running.
class TestDocumentFiles : public QObject {
    Q_OBJECT

private slots:
    // Fixes how numbers and dates are read and shown, whatever the machine's own settings are.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void secondPathActivatesTheOpenWindow_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("symbolic link") << u"link"_s;
        QTest::newRow("path through another folder") << u"detour"_s;
        QTest::newRow("hard link") << u"hard"_s;
    }
    void secondPathActivatesTheOpenWindow() {
        QFETCH(QString, kind);
        CAppFixture fx;
        // Two files, so that the test can see not only that no further window opens but also that
        // the right one comes to the front.
        const QString a = fx.MakePortfolio(u"A"_s, 1.0);
        const QString b = fx.MakePortfolio(u"B"_s, 2.0);
        QString other = fx.DataFile(u"Other.tvp"_s);
        // The link resolves to A's path and so does the detour, which leaves the data folder and
        // comes back by its name. A hard link is a second name of equal rank: resolving paths does
        // not lead to A, only the identity of the file itself does.
        if (kind == u"link"_s)
            QVERIFY(QFile::link(a, other));
        else if (kind == u"hard"_s)
            QCOMPARE(::link(QFile::encodeName(a).constData(), QFile::encodeName(other).constData()), 0);
        else
            other = fx.DataFolder() + u"/../Tavinel/./A.tvp"_s;
        fx.Start();
        CDocument* doc = fx.App().OpenDocumentFile(a);
        QVERIFY(doc);
        // Opened last, B is the active window, so finding A in front at the end shows that it was
        // activated.
        QVERIFY(fx.App().OpenDocumentFile(b));
        QCOMPARE(fx.App().OpenDocumentFile(other), doc);
        // The same path once more, this time as the file picked in File > Open.
        fx.Prompt().PushFileName(other);
        fx.Frame().ExecuteCommand(ID_FILE_OPEN);
        // Still the windows of A and B: neither way of opening made a third.
        QCOMPARE(fx.Windows().size(), 2);
        QCOMPARE(fx.Frame().MDIGetActive()->GetActiveView()->GetDocument(), doc);
    }

    void notAFileIsRefusedAtOnce_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("named pipe") << u"pipe"_s;
        QTest::newRow("endless device") << u"device"_s;
    }
    void notAFileIsRefusedAtOnce() {
        // At once: no wait for a writer that never comes, no read without end.
        QFETCH(QString, kind);
        CAppFixture fx;
        // No portfolio is made in this test, so the folder has to be created here.
        QDir().mkpath(fx.DataFolder());
        const QString path = fx.DataFile(u"Odd.tvp"_s);
        // Opening a pipe to read waits for a writer, and /dev/zero never comes to an end. The
        // device is reached through a link with an ordinary file name, so the name alone does not
        // give it away.
        if (kind == u"pipe"_s)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        // From the command line and from the workspace.
        fx.Start({path});
        QCOMPARE(fx.Windows().size(), 0);
        fx.Stop();
        // Written while the program is stopped, so that the next start finds the path in its list
        // of recent files and tries to open it again.
        fx.Profile().WriteProfileString(u"Recent File List"_s, u"File1"_s, path);
        fx.Start();
        QCOMPARE(fx.Windows().size(), 0);
        // One refusal from each start, with the same words.
        QCOMPARE(fx.Prompt().texts(), QStringList(2, kNotAFile.arg(path)));
    }

    void newPortfolioOverAPipe() {
        // New Portfolio with the name of a pipe in the data folder: refused, not waited on.
        CAppFixture fx;
        QDir().mkpath(fx.DataFolder());
        const QString path = fx.DataFile(u"Pipe.tvp"_s);
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        fx.Start();
        // Queued before the command, which does not return while its dialog is open.
        QTimer::singleShot(0, [] {
            auto* dlg = qobject_cast<CNewDocDlg*>(QApplication::activeModalWidget());
            QVERIFY(dlg);
            // The bare name is enough: the texts expected below show that it becomes Pipe.tvp in
            // the data folder.
            dlg->NameEdit()->setText(u"Pipe"_s);
            QTest::keyClick(dlg->NameEdit(), Qt::Key_Return);
        });
        fx.Frame().ExecuteCommand(ID_FILE_NEW);
        // The pipe counts as an existing file, hence the question first. No answer is pushed for
        // it, and the program goes on to the refusal.
        QCOMPARE(fx.Prompt().texts(),
                 (QStringList{
                     path + u" already exists.\n Do you  want to replace it?"_s,
                     path + u" cannot be created.  Make sure to create new files on read-write media."_s}));
        QCOMPARE(fx.Windows().size(), 0);
    }

    void historyDeletionKeepsAnUnsavedBooking() {
        CAppFixture fx;
        const QString path = fx.MakePortfolio(u"Retire"_s, 5000.0, {{u"MSFT"_s, 5, 40.0, 41.0}},
                                              {{u"DELL"_s, 1.0}, {u"INTC"_s, 2.0}});
        fx.Start();
        CDocument* portfolio = fx.App().OpenDocumentFile(path);
        QVERIFY(portfolio);
        CDocument* history = fx.App().OpenHistoryDocument(path);
        QVERIFY(history);
        {
            // The purchase makes the file longer than the disk takes.
            CFileSizeLimit limit(rlim_t(QFileInfo(path).size()));
            // The limit is the file's present size: one more purchase goes over it, one history
            // entry less stays under it. So the first save below fails and the second succeeds
            // under the same limit.
            QVERIFY(limit.IsSet());
            Buy(fx, portfolio, u"IBM"_s, u"100"_s, u"10"_s);
            QCOMPARE(fx.Prompt().texts(), QStringList{u"Destination disk drive is full."_s});
            // The deletion makes it shorter: it is saved.
            auto* view = dynamic_cast<CHistoryView*>(ViewOf(history));
            fx.App().ActivateDocument(history);
            // The command deletes the selected row of the active window, so the activation and the
            // selection come first. Row 0 is DELL, as INTC is what remains.
            view->GetListCtrl().SelectOnly(0);
            QVERIFY(fx.Frame().ExecuteCommand(ID_DELETE_STOCK));
        }
        // Read from the disk, so the deletion has been stored, and without the window's IBM
        // purchase slipping into the file.
        QCOMPARE(Tickers(Stored(path)->m_history), QStringList{u"INTC"_s});
        // The purchase the file lacks is still in the window.
        QCOMPARE(Rows(ViewOf(portfolio), 0), (QStringList{u"IBM"_s, u"MSFT"_s}));

        // The next booking finds the file changed by the deletion; keeping this
        // window's version stores both purchases.
        fx.Prompt().clear();
        // The question offers to reload the file; No keeps what this window holds.
        fx.Prompt().PushAnswer(IDNO);
        Buy(fx, portfolio, u"T"_s, u"1"_s, u"30"_s);
        QCOMPARE(fx.Prompt().texts(), QStringList{CDocument::ChangedOnDiskQuestion(path)});
        auto stored = Stored(path);
        // IBM comes from the booking whose save failed, T from this one: a save writes the whole
        // window and not just the latest change.
        QCOMPARE(Tickers(stored->m_holdings), (QStringList{u"IBM"_s, u"MSFT"_s, u"T"_s}));
        // Both purchases are paid for once: 5000 less 100 at 10 and 1 at 30 leaves 3970.
        QCOMPARE(stored->m_dCash, 5000.0 - 1000.0 - 30.0);
    }

    void failedHistorySaveReloadsNothing() {
        CAppFixture fx;
        const QString path = fx.MakePortfolio(u"Retire"_s, 5000.0, {{u"MSFT"_s, 5, 40.0, 41.0}},
                                              {{u"DELL"_s, 1.0}, {u"INTC"_s, 2.0}});
        fx.Start();
        auto* portfolio = dynamic_cast<CTavinelDoc*>(fx.App().OpenDocumentFile(path));
        QVERIFY(portfolio);
        // Kept only to compare the address later and never followed, so it does no harm if the
        // object is replaced meanwhile.
        const CUserObj* before = portfolio->m_pUserObj.get();
        CDocument* history = fx.App().OpenHistoryDocument(path);
        const QByteArray old = Contents(path);
        {
            // One byte, so even the file made shorter by the deletion cannot be written, unlike in
            // the test above.
            CFileSizeLimit limit(1);
            QVERIFY(limit.IsSet());
            fx.App().ActivateDocument(history);
            dynamic_cast<CHistoryView*>(ViewOf(history))->GetListCtrl().SelectOnly(0);
            QVERIFY(fx.Frame().ExecuteCommand(ID_DELETE_STOCK));
        }
        QCOMPARE(fx.Prompt().texts().last(), u"Destination disk drive is full."_s);
        // Byte for byte as before: the failed save has neither cut the file short nor left part of
        // the new one in it.
        QCOMPARE(Contents(path), old);
        // The portfolio window was not made to read its file again.
        QCOMPARE(portfolio->m_pUserObj.get(), before);
    }

    void historyWindowFollowsItsFile() {
        CAppFixture fx;
        const QString path = fx.MakePortfolio(u"Retire"_s, 5000.0, {}, {{u"DELL"_s, 1.0}});
        fx.Start();
        CDocument* portfolio = fx.App().OpenDocumentFile(path);
        CDocument* history = fx.App().OpenHistoryDocument(path);
        QVERIFY(portfolio && history);
        // The ticker is in column 3 of a history window and in column 0 of a portfolio window.
        QCOMPARE(Rows(ViewOf(history), 3), QStringList{u"DELL"_s});
        Buy(fx, portfolio, u"IBM"_s, u"100"_s, u"10"_s);
        // The purchase enters the history through the file, and the history window takes it up
        // only after it notices the change, so this waits instead of comparing at once.
        QTRY_COMPARE_WITH_TIMEOUT(Rows(ViewOf(history), 3), (QStringList{u"DELL"_s, u"IBM"_s}), 30000);
        // Another program's change shows too.
        fx.MakePortfolio(u"Retire"_s, 10.0, {}, {{u"AAPL"_s, 3.0}});
        // The file was replaced as a whole, so DELL and IBM are gone from the window too and are
        // not merged with the new entry.
        QTRY_COMPARE_WITH_TIMEOUT(Rows(ViewOf(history), 3), QStringList{u"AAPL"_s}, 30000);
        // A history window follows its file without asking.
        QCOMPARE(fx.Prompt().texts(), QStringList());
    }

    void fileChangedByAnotherProgram_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("window");
        QTest::addColumn<QStringList>("file");
        // Here the user's purchase of IBM is given up for the other program's file. In the other
        // row it is the reverse: the window overwrites the file, and AAPL is gone.
        QTest::newRow("reload it") << IDYES << QStringList{u"AAPL"_s} << QStringList{u"AAPL"_s};
        QTest::newRow("keep this window's version")
            << IDNO << QStringList{u"IBM"_s, u"MSFT"_s} << QStringList{u"IBM"_s, u"MSFT"_s};
    }
    void fileChangedByAnotherProgram() {
        QFETCH(int, answer);
        QFETCH(QStringList, window);
        QFETCH(QStringList, file);
        CAppFixture fx;
        const QString path = fx.MakePortfolio(u"Retire"_s, 5000.0, {{u"MSFT"_s, 5, 40.0, 41.0}});
        fx.Start();
        CDocument* portfolio = fx.App().OpenDocumentFile(path);
        QVERIFY(portfolio);
        // Another program writes the file (a second copy, a restore).
        fx.MakePortfolio(u"Retire"_s, 700.0, {{u"AAPL"_s, 1, 2.0, 3.0}});
        // The question comes when the purchase is saved, not when the file changes, so the answer
        // has to be ready before the booking.
        fx.Prompt().PushAnswer(answer);
        Buy(fx, portfolio, u"IBM"_s, u"100"_s, u"10"_s);
        QCOMPARE(fx.Prompt().texts(), QStringList{CDocument::ChangedOnDiskQuestion(path)});
        QCOMPARE(fx.Prompt().asked[0].type, MB_YESNO | MB_ICONQUESTION);
        // Waits, since the list may be filled again only after the command has returned.
        QTRY_COMPARE_WITH_TIMEOUT(Rows(ViewOf(portfolio), 0), window, 30000);
        QCOMPARE(Tickers(Stored(path)->m_holdings), file);
        // Asked once: the window now knows the file as it is.
        Buy(fx, portfolio, u"T"_s, u"1"_s, u"1"_s);
        // Also after a No the second booking is saved without a question, so the window must have
        // taken note of the file's new state in both cases.
        QCOMPARE(fx.Prompt().texts().size(), 1);
        QVERIFY(Tickers(Stored(path)->m_holdings).contains(u"T"_s));
    }

    void fileHeldByAnotherProgram_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("windows");
        QTest::newRow("open read-only") << IDYES << 1;
        QTest::newRow("do not open") << IDNO << 0;
    }
    void fileHeldByAnotherProgram() {
        QFETCH(int, answer);
        QFETCH(int, windows);
        CAppFixture fx;
        const QString path = fx.MakePortfolio(u"Retire"_s, 5000.0, {{u"MSFT"_s, 5, 40.0, 41.0}});
        // Stands in for the other program and holds the lock on the file until LetGo(). Describe()
        // gives the words with which the messages name it.
        CLockHolder holder;
        QVERIFY(holder.Hold(CFileLock::LockFileName(path)));
        const QString who = holder.Describe();
        fx.Start();
        fx.Prompt().PushAnswer(answer);
        CDocument* portfolio = fx.App().OpenDocumentFile(path);
        QCOMPARE(fx.Windows().size(), windows);
        QCOMPARE(
            fx.Prompt().texts(),
            QStringList{u"%1 is in use by %2.\n\nOpen it read-only? Changes made in this window are saved "
                        "only once the other program has closed the file."_s.arg(path, who)});
        // After a No there is no window, and the rest of the test is about one that is open
        // read-only.
        if (!portfolio)
            return;
        const QByteArray old = Contents(path);
        // Two bookings but one message: the window explains once that it cannot save and then
        // stays quiet.
        Buy(fx, portfolio, u"IBM"_s, u"100"_s, u"10"_s);
        Buy(fx, portfolio, u"AAPL"_s, u"1"_s, u"10"_s);
        // From the second text on, as the first is the question asked at opening.
        QCOMPARE(
            fx.Prompt().texts().mid(1),
            QStringList{u"%1 is in use by %2, so this window cannot save it.\n\nYour changes stay in this "
                        "window and are saved once the other program has closed the file."_s.arg(path, who)});
        QCOMPARE(Contents(path), old);
        // Both bookings are in the window although neither reached the file.
        QCOMPARE(Rows(ViewOf(portfolio), 0), (QStringList{u"AAPL"_s, u"IBM"_s, u"MSFT"_s}));
        // The other program ends without letting go: its lock is taken over.
        holder.LetGo();
        Buy(fx, portfolio, u"T"_s, u"1"_s, u"1"_s);
        // The two texts from before: taking over the lock and saving bring no message.
        QCOMPARE(fx.Prompt().texts().size(), 2);
        // The booking of T is the first that can be saved, and it takes the two held back along.
        QCOMPARE(Tickers(Stored(path)->m_holdings), (QStringList{u"AAPL"_s, u"IBM"_s, u"MSFT"_s, u"T"_s}));
        // The lock file now starts with this process's pid. The line break is compared too, so
        // that 123 is not taken for 1234.
        QVERIFY(Contents(CFileLock::LockFileName(path))
                    .startsWith(QByteArray(QByteArray::number(QCoreApplication::applicationPid()) + '\n')));
    }

    // A read-only window's bookings are never thrown away unasked: before its last
    // window closes (File > Exit, File > Close, its own close) the user saves them
    // now, saves them as a new file or discards them; Cancel keeps the window.
    void unsavedChangesAreAskedAbout_data() {
        QTest::addColumn<int>("how");            // 0 File > Exit, 1 File > Close, 2 the window's close
        QTest::addColumn<bool>("letGo");         // the other program ends before the question
        QTest::addColumn<QList<int>>("answers"); // buttons: Save Now, Save As..., Discard, Cancel
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("where"); // the file that has NEWCO afterwards, "" for none
        // The answers are positions in the row of buttons, from 0. The box closed without a button
        // is -1 and must act like Cancel.
        QTest::newRow("exit, discard") << 0 << false << QList<int>{2} << true << QString();
        QTest::newRow("exit, cancel") << 0 << false << QList<int>{3} << false << QString();
        QTest::newRow("exit, box closed") << 0 << false << QList<int>{-1} << false << QString();
        QTest::newRow("exit, save now once let go") << 0 << true << QList<int>{0} << true << u"Retire.tvp"_s;
        // Save Now cannot work while the lock is held, so the question comes a second time and
        // needs a second answer.
        QTest::newRow("exit, save now while held, then discard")
            << 0 << false << QList<int>{0, 2} << true << QString();
        QTest::newRow("exit, save as") << 0 << false << QList<int>{1} << true << u"Copy.tvp"_s;
        QTest::newRow("close command, discard") << 1 << false << QList<int>{2} << true << QString();
        QTest::newRow("close command, cancel") << 1 << false << QList<int>{3} << false << QString();
        QTest::newRow("window's close, cancel") << 2 << false << QList<int>{3} << false << QString();
        QTest::newRow("window's close, save as") << 2 << false << QList<int>{1} << true << u"Copy.tvp"_s;
        // A logout that lets programs ask: Cancel cancels the logout.
        QTest::newRow("session end, discard") << 3 << false << QList<int>{2} << true << QString();
        QTest::newRow("session end, cancel") << 3 << false << QList<int>{3} << false << QString();
    }
    void unsavedChangesAreAskedAbout() {
        QFETCH(int, how);
        QFETCH(bool, letGo);
        QFETCH(QList<int>, answers);
        QFETCH(bool, closed);
        QFETCH(QString, where);
        CAppFixture fx;
        const QString path = fx.MakePortfolio(u"Retire"_s, 5000.0, {{u"MSFT"_s, 5, 40.0, 41.0}});
        const QString copy = fx.DataFile(u"Copy.tvp"_s);
        CLockHolder holder;
        QVERIFY(holder.Hold(CFileLock::LockFileName(path)));
        const QString who = holder.Describe();
        fx.Start();
        fx.Prompt().PushAnswer(IDYES); // open it read-only
        CDocument* portfolio = fx.App().OpenDocumentFile(path);
        QVERIFY(portfolio);
        // The file is locked, so this purchase stays in the window only; it is the unsaved change
        // that the rest is about.
        Buy(fx, portfolio, u"NEWCO"_s, u"5"_s, u"10"_s);
        const QByteArray old = Contents(path);
        QVERIFY(!Tickers(Stored(path)->m_holdings).contains(u"NEWCO"_s));
        // Let go before the closing starts, because the question gives the reason as it stands at
        // that moment and Save Now then succeeds.
        if (letGo) {
            holder.LetGo();
        }
        // Drops the texts from opening and booking, so that the question about the changes is
        // number 0 below.
        fx.Prompt().clear();
        for (int a : answers)
            fx.Prompt().PushAnswer(a);
        // Pushed in every case, but only Save As... asks for a file name.
        fx.Prompt().PushFileName(copy);

        bool gone = false;
        if (how == 0) {
            gone = fx.Frame().close();
        } else if (how == 3) {
            // The case how = 3, a session end that allows questions. A Cancel comes back through
            // this flag, not through a window that refuses to close.
            bool cancelled = false;
            fx.App().OnSessionEnd(true, &cancelled);
            gone = !cancelled;
        } else {
            // Neither way gives the outcome directly: the result of close() is ignored on purpose,
            // and the windows left are counted instead.
            if (how == 1)
                QVERIFY(fx.Frame().ExecuteCommand(ID_FILE_CLOSE));
            else
                QVERIFY(!fx.Windows().isEmpty() && (fx.Windows().first()->close() || true));
            // A closed window is only marked for deletion. Delivering these events deletes it now,
            // so that it is no longer counted.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            gone = fx.Windows().isEmpty();
        }
        QCOMPARE(gone, closed);
        const QString why =
            letGo ? u"the other program has closed it now"_s : u"it is in use by %1"_s.arg(who);
        const QString question =
            u"The changes made in this window to %1 are not saved: %2.\n\nSave Now tries to "
            "save them to the file again. Save As... saves them as a new file. Discard "
            "drops them."_s;
        // value(0) gives an empty text if nothing was asked, so the test fails here instead of
        // stopping on a bad index.
        QCOMPARE(fx.Prompt().texts().value(0), question.arg(path, why));
        // The order matters: the answers in the table above are positions in this list.
        QCOMPARE(fx.Prompt().asked.value(0).buttons,
                 (QStringList{u"&Save Now"_s, u"Save &As..."_s, u"&Discard"_s, u"Cancel"_s}));
        // The second question gives the reason anew, and the file is still held.
        if (answers == QList<int>{0, 2})
            QCOMPARE(fx.Prompt().texts().value(1), question.arg(path, u"it is in use by %1"_s.arg(who)));
        // Only Save Now may change the original. After Discard, Cancel and Save As... it has the
        // same bytes as before.
        if (where == u"Retire.tvp"_s)
            QVERIFY(Tickers(Stored(path)->m_holdings).contains(u"NEWCO"_s));
        else
            QCOMPARE(Contents(path), old);
        QCOMPARE(QFileInfo::exists(copy), where == u"Copy.tvp"_s);
        // The new file is complete: it holds the old holding as well as the unsaved one.
        if (where == u"Copy.tvp"_s)
            QCOMPARE(Tickers(Stored(copy)->m_holdings), (QStringList{u"MSFT"_s, u"NEWCO"_s}));
        // Nothing was put beside the file.
        QCOMPARE(QDir(fx.DataFolder()).entryList({u"*unsaved changes*"_s}), QStringList());
        holder.LetGo();
    }

    // A stock watch window opened read-only asks the same.
    void unsavedWatchChangesAreAskedAbout() {
        CAppFixture fx;
        const QString path = fx.MakePortfolio(u"Watch"_s, 0.0, {{u"MSFT"_s, 0, 0.0, 41.0}}, {}, u".tvpw"_s);
        CLockHolder holder;
        QVERIFY(holder.Hold(CFileLock::LockFileName(path)));
        fx.Start();
        fx.Prompt().PushAnswer(IDYES);
        auto* watch = dynamic_cast<CAccountDoc*>(fx.App().OpenDocumentFile(path));
        QVERIFY(watch);
        // Entered straight into the data instead of through a dialog, so the save has to be called
        // by hand.
        watch->m_pUserObj->m_holdings.AddNew()->m_strTicker = u"NEWCO"_s;
        // Has to fail because of the lock; this leaves the window with a change it could not
        // store.
        QVERIFY(!watch->SaveToFile());
        fx.Prompt().clear();
        // Position 3 is Cancel, so the program stays open. The 2 further down is Discard, which
        // lets it close.
        fx.Prompt().PushAnswer(3);
        QVERIFY(!fx.Frame().close());
        QCOMPARE(fx.Prompt().texts().size(), 1);
        // Only the start is compared, up to the name of the program that holds the lock; what
        // follows depends on the process.
        QVERIFY2(
            fx.Prompt().texts().first().startsWith(
                u"The changes made in this window to %1 are not saved: it is in use by sleep"_s.arg(path)),
            qPrintable(fx.Prompt().texts().first()));
        fx.Prompt().PushAnswer(2);
        QVERIFY(fx.Frame().close());
        holder.LetGo();
    }

    // A kill, a logout that cannot ask: the bookings go beside the file, and the
    // next start says where, once.
    void unsavedChangesGoBesideTheFileWithoutQuestions_data() {
        QTest::addColumn<bool>("signal"); // else a session end that cannot ask
        QTest::newRow("signal, then the exit") << true;
        QTest::newRow("session end that cannot ask") << false;
    }
    void unsavedChangesGoBesideTheFileWithoutQuestions() {
        QFETCH(bool, signal);
        CAppFixture fx;
        const QString path = fx.MakePortfolio(u"Retire"_s, 5000.0, {{u"MSFT"_s, 5, 40.0, 41.0}});
        CLockHolder holder;
        QVERIFY(holder.Hold(CFileLock::LockFileName(path)));
        fx.Start();
        fx.Prompt().PushAnswer(IDYES);
        CDocument* portfolio = fx.App().OpenDocumentFile(path);
        QVERIFY(portfolio);
        Buy(fx, portfolio, u"NEWCO"_s, u"5"_s, u"10"_s);
        const QByteArray old = Contents(path);
        fx.Prompt().clear();
        if (signal) {
            // Has to come before the close: it is what keeps the exit from asking.
            fx.App().EndWithoutQuestions();
            QVERIFY(fx.Frame().close());
        } else {
            // Starts as true, so the check below passes only if the call itself sets it to false.
            bool cancelled = true;
            fx.App().OnSessionEnd(false, &cancelled);
            QVERIFY(!cancelled);
        }
        // Nothing may be asked here, as nobody could answer and the program would hang.
        QCOMPARE(fx.Prompt().texts(), QStringList());
        QCOMPARE(Contents(path), old);
        // A loose pattern first, to see that there is exactly one such file. The check below then
        // holds its name to the full form, such as "Retire (unsaved changes 2026-03-09
        // 111100).tvp".
        const QStringList beside = QDir(fx.DataFolder()).entryList({u"Retire (unsaved changes *).tvp"_s});
        QCOMPARE(beside.size(), 1);
        QVERIFY2(QRegularExpression(u"^Retire \\(unsaved changes \\d{4}-\\d\\d-\\d\\d \\d{6}\\)\\.tvp$"_s)
                     .match(beside.first())
                     .hasMatch(),
                 qPrintable(beside.first()));
        const QString copy = fx.DataFile(beside.first());
        // The file beside it is a whole portfolio that can be opened, not just the list of
        // changes.
        QCOMPARE(Tickers(Stored(copy)->m_holdings), (QStringList{u"MSFT"_s, u"NEWCO"_s}));
        holder.LetGo();

        // Nothing is asked at the exit after a session end either.
        fx.Stop();
        QCOMPARE(fx.Prompt().texts(), QStringList());
        fx.Start();
        // Waits, because the message may come only after Start() has returned.
        QTRY_COMPARE(fx.Prompt().texts().size(), 1);
        QCOMPARE(
            fx.Prompt().texts().first(),
            u"Tavinel was ended without a question (a logout or a signal) while windows had changes "
            "they could not save.\n\nThe changes to %1 that could not be saved are in %2."_s.arg(path, copy));
        fx.Restart();
        // Gives a second message the time to appear; without this the count would be taken too
        // early to notice one.
        CAppFixture::RunUntilIdle();
        // The texts are not cleared before the restart, so this one is the message already seen:
        // it is given once.
        QCOMPARE(fx.Prompt().texts().size(), 1);
    }

    void lockOfADeadProgramIsTakenOver() {
        CAppFixture fx;
        const QString path = fx.MakePortfolio(u"Retire"_s, 5000.0);
        // The lock is there before the program starts and names a pid that no longer runs, as
        // after a crash.
        WriteLock(path, DeadPid(), u"tavinel"_s);
        fx.Start();
        CDocument* portfolio = fx.App().OpenDocumentFile(path);
        QVERIFY(portfolio);
        QCOMPARE(fx.Prompt().texts(), QStringList());
        // Without a question the window could still have been opened read-only, so this is checked
        // by itself.
        QVERIFY(!portfolio->IsReadOnly());
        QVERIFY(Contents(CFileLock::LockFileName(path))
                    .startsWith(QByteArray(QByteArray::number(QCoreApplication::applicationPid()) + '\n')));
        // Closing the window lets go of the file.
        fx.Frame().ExecuteCommand(ID_FILE_CLOSE);
        // The lock file is removed, not just released, so the next program that opens the
        // portfolio finds no trace of this one.
        QVERIFY(!QFileInfo::exists(CFileLock::LockFileName(path)));
    }
};

QTEST_MAIN(TestDocumentFiles)
#include "test_documentfiles.moc"
