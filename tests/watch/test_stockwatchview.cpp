// The stock watch window through its widgets, over real watch files: columns,
// Add and Properties with their dialogs, Delete, the alarm switch, sorting, the
// context menu, drag and drop, activation and what it keeps in the settings.

#include "columnfit.h"
#include "listsettings.h"
#include "recorddrag.h"
#include "stockwatchdlg.h"
#include "watchfixture.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Settings section in which the tests look for what the stock watch windows keep: the column
// widths, the sort column and the shared sort direction. The portfolio view has a section of its
// own, so equal value names do not clash.
const QString kSection = u"Settings\\Stock Watch"_s;

} // namespace

// Drives a real stock watch window over watch files on disk and checks three things against each
// other: the rows shown, the record list in the document and the file read back. Rows follow the
// sort order, while the document keeps the order of adding, so the two often differ here. A dialog
// is handled by a callback that has to be registered before the command that opens it, because
// that command returns only once the dialog has closed.
class TestStockWatchView : public QObject {
    Q_OBJECT

    std::unique_ptr<CWatchFixture> m_fx;

    // Records the message boxes that were asked and gives the answers pushed beforehand. It
    // belongs to the fixture, so it can be used only between init and cleanup, and its list starts
    // empty in every test function and data row.
    CScriptedPrompt& Prompt() { return m_fx->app.prompt; }

private slots:
    // The expected texts below hold US dates, decimal points and thousands commas, so the default
    // locale is fixed before the first fixture is built instead of being taken from the machine.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    // Runs before each test function and also before each data row, so no settings, files or
    // prompts carry over. If the quote server does not start, the failed check makes Qt Test skip
    // the test function.
    void init() {
        m_fx = std::make_unique<CWatchFixture>();
        QVERIFY(m_fx->StartQuotes());
    }
    // Runs after a failed test too. The drag loops set by the tests capture local variables by
    // reference, and those are gone by now, so the loop is taken out before the windows are
    // destroyed.
    void cleanup() {
        SetDragLoop({});
        m_fx.reset();
    }

    void columnsAndRows();
    void addWritesTheFileAtOnce();
    void anAddedStockTakesItsPlaceAndIsCounted();
    void addRefusesBadInput();
    // Qt Test pairs a slot ending in _data with the slot of the same name and runs the latter once
    // per row, with init and cleanup around each run.
    void alarmPricesAsTyped_data();
    void alarmPricesAsTyped();
    void zeroAlarmQuestion_data();
    void zeroAlarmQuestion();
    void addCancelled();
    void properties();
    void deleteThreeRowsAsksOnce();
    void deleteOneRow();
    void deleteAnsweredNo();
    void alarmOnOff();
    void sortByColumnClicks();
    void sortDirectionSharedByWatchWindows();
    void contextMenu();
    void commandsEnabled();
    void dropTakesItsPlaceInTheSortOrder();
    void dropRefusedFromItselfAndWithoutStockList();
    void dragOutCarriesTheSelectedRecords();
    void activation();
    void widthsAndSortKept();
    void emptyWatchFile();
    void openingAnOpenFileActivatesItsWindow();
};

// The records are given as ticker, high alarm, low alarm and last trade. MSFT comes first in the
// file and IBM second, so that the sorted rows can be told from the document's order.
void TestStockWatchView::columnsAndRows() {
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"MSFT"_s, 110, 90, 101.25}, {u"IBM"_s, 5, 1, 3}}));
    QVERIFY(view);
    CListCtrl& list = view->GetListCtrl();
    QStringList titles;
    QList<int> widths, formats;
    // GetColumn hands back format and width through pointers, while the title is read from the
    // model's header data, as the header itself would get it.
    for (int c = 0; c < list.GetColumnCount(); ++c) {
        int format = 0, width = 0;
        QVERIFY(list.GetColumn(c, &format, &width));
        titles << list.Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString();
        widths << width;
        formats << format;
    }
    QCOMPARE(titles, (QStringList{u"Ticker"_s, u"Open"_s, u"LastTrade"_s, u"Change"_s, u"High"_s, u"Low"_s,
                                  u"Volume"_s, u"High Alarm"_s, u"Low Alarm"_s, u"Last Trade Time"_s}));
    // These are lower bounds, not exact widths: a column may be made wider to fit its text, which
    // depends on the font of the machine.
    const QList<int> firstLayout{60, 60, 60, 60, 70, 70, 70, 70, 70, 100};
    for (int c = 0; c < 10; ++c)
        QVERIFY(widths[c] >= firstLayout[c]);
    // mid(1) leaves out Ticker and compares the nine columns after it, all of which are right
    // aligned.
    QCOMPARE(formats.mid(1), QList<int>(9, LVCFMT_RIGHT));
    // A first start shows every title and the widest usual values whole.
    const QString time = COleDateTime(2026, 12, 28, 22, 58, 58).Format();
    // Month, day and hour have two digits each even on the twelve-hour clock, where 22 becomes 10,
    // so this is a time text of full length. It is checked first because it serves as the sample
    // for the last column below.
    QCOMPARE(time, u"12/28/2026 10:58:58 PM"_s);
    // One sample text per column, in column order. CutTexts gives back the samples that do not
    // fit, so an empty list means that none is cut.
    QCOMPARE(CutTexts(list, {u"005930.KS"_s, u"$ 99999999.99"_s, u"99999999.99"_s, u"+9999.99"_s,
                             u"$ 99999999.99"_s, u"$ 99999999.99"_s, u"999,999,999"_s, u"$ 99999999.99"_s,
                             u"$ 99999999.99"_s, time}),
             QStringList());
    // Sorted by the default column, Ticker, A to Z.
    QCOMPARE(CWatchFixture::Column(view, 0), (QStringList{u"IBM"_s, u"MSFT"_s}));
    QCOMPARE(CWatchFixture::Column(view, 2), (QStringList{u"3.00"_s, u"101.25"_s}));
    QCOMPARE(CWatchFixture::Column(view, 7), (QStringList{u"$ 5.00"_s, u"$ 110.00"_s}));
    QCOMPARE(CWatchFixture::Column(view, 8), (QStringList{u"$ 1.00"_s, u"$ 90.00"_s}));
    QCOMPARE(view->GetTickerList(), u"MSFT,IBM"_s); // the document's order
    // Row 0 shows IBM, which is record 1 of the document. The pointers are compared, not the
    // contents: a row refers to the document's own record, so a change made there needs no second
    // copy kept in step.
    QCOMPARE(list.GetItemPtr<CTickerObj>(0), view->GetUserObj()->m_holdings.GetAt(1));
}

void TestStockWatchView::anAddedStockTakesItsPlaceAndIsCounted() {
    const QString path = m_fx->MakeWatch({{u"MSFT"_s, 110, 90}, {u"AAPL"_s, 200, 100}});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    QCOMPARE(CWatchFixture::Column(view, 0), (QStringList{u"AAPL"_s, u"MSFT"_s}));
    // Opening the window has already sent messages. They are dropped here so that the count of
    // exactly one summary below covers the added stock alone.
    m_fx->app.main->messages.clear();
    CWatchFixture::WhenDialogShows([](QDialog* dlg) {
        CWatchFixture::Type(dlg, 1014, u"IBM"_s);
        CWatchFixture::Click(dlg, IDOK);
    });
    QVERIFY(view->OnCommand(ID_ADD_STOCK));
    // Sorted by Ticker, the list stays so; the new row is the chosen one.
    QCOMPARE(CWatchFixture::Column(view, 0), (QStringList{u"AAPL"_s, u"IBM"_s, u"MSFT"_s}));
    // IBM falls between AAPL and MSFT, so its row is 1, although the record is the third one in
    // the document.
    QCOMPARE(view->GetListCtrl().GetSelectedItems(), QList<int>{1});
    // The summary counts it.
    const QList<qintptr> sent = m_fx->app.main->Sent(WM_WATCH_SUMMARY);
    QCOMPARE(sent.size(), 1);
    // The message carries the address of the document's user object, not a copy. It can be read
    // here because the window and its document are still open.
    QCOMPARE(reinterpret_cast<const CUserObj*>(sent.front())->m_holdings.GetCount(), 3);
}

void TestStockWatchView::addWritesTheFileAtOnce() {
    const QString path = m_fx->MakeWatch({{u"MSFT"_s, 110, 90}});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    // The dialog's fields are reached by control id. As the checks below show, 1014 is the ticker,
    // 531 the company, 1015 the high alarm, 1016 the low alarm, 1017 the start date and 1013 the
    // comment. In the properties test 1019 is the box that disables the alarm.
    CWatchFixture::WhenDialogShows([](QDialog* dlg) {
        QCOMPARE(dlg->windowTitle(), u"Add Stock Watch"_s);
        CWatchFixture::Type(dlg, 1014, u"ibm"_s);
        QCOMPARE(CWatchFixture::Field(dlg, 1014)->text(), u"IBM"_s); // upper case as typed
        CWatchFixture::Type(dlg, 531, u"Big Blue"_s);
        CWatchFixture::Type(dlg, 1015, u"120.5"_s);
        CWatchFixture::Type(dlg, 1016, u"80"_s);
        // The start date is filled in by the program and shown for reading only, so the field must
        // be disabled and yet not empty.
        QVERIFY(!CWatchFixture::Field(dlg, 1017)->isEnabled());
        QVERIFY(!CWatchFixture::Field(dlg, 1017)->text().isEmpty());
        auto* comment = CWatchFixture::Field<QPlainTextEdit>(dlg, 1013);
        comment->setFocus();
        QTest::keyClicks(comment, u"watch it"_s);
        CWatchFixture::Click(dlg, IDOK);
    });
    // Taken before the command, because the start date is set when the dialog is made.
    // COleDateTime counts in days, so the tolerance of 2.0 / 86400 further down is two seconds; it
    // covers the rounding to whole seconds and the time that passes until the dialog is there.
    const double before = COleDateTime::GetCurrentTime().m_dt;
    QVERIFY(view->OnCommand(ID_ADD_STOCK));
    // With 120.5 and 80 neither alarm is below 1, so the question about zero alarms must not come
    // up.
    QVERIFY(Prompt().asked.isEmpty());

    // Written at once, appended to the document.
    auto read = CWatchFixture::Read(path);
    // The file is read afresh into a second document, so the checks see what was really saved and
    // not what the open view holds in memory.
    QVERIFY(read);
    QCOMPARE(CWatchFixture::Tickers(*read->m_pUserObj), (QStringList{u"MSFT"_s, u"IBM"_s}));
    const CTickerObj* ibm = read->m_pUserObj->m_holdings.GetAt(1);
    QCOMPARE(ibm->m_strCompany, u"Big Blue"_s);
    QCOMPARE(ibm->m_dHighAlarm, 120.5);
    QCOMPARE(ibm->m_dLowAlarm, 80.0);
    QCOMPARE(ibm->m_strComment, u"watch it"_s);
    QCOMPARE(ibm->m_bAlarmDisabled, 0);
    QVERIFY(qAbs(ibm->m_dtStart.m_dt - before) < 2.0 / 86400); // made with the dialog, to the second
    // Its row at the top, selected and focused; not re-sorted.
    CListCtrl& list = view->GetListCtrl();
    // IBM gets row 0 as its place in the Ticker order, before MSFT. The ticker list at the end
    // still names it last, because the document appends.
    QCOMPARE(CWatchFixture::Column(view, 0), (QStringList{u"IBM"_s, u"MSFT"_s}));
    QCOMPARE(list.GetSelectedItems(), QList<int>{0});
    QCOMPARE(list.GetNextItem(-1, LVNI_FOCUSED), 0);
    QCOMPARE(list.GetItemText(0, 7), u"$ 120.50"_s);
    QCOMPARE(view->GetTickerList(), u"MSFT,IBM"_s);
}

// One dialog takes three refused OK clicks in turn and is then cancelled. After a refusal it has
// to stay open with its input, so that the user can correct it, and nothing may reach the list or
// the file.
void TestStockWatchView::addRefusesBadInput() {
    const QString path = m_fx->MakeWatch({});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    QStringList messages;
    // Gathered in a flag and checked after the dialog has closed. A failing QVERIFY inside the
    // callback would return from the callback alone, before the Cancel click at its end.
    bool stayedOpen = true;
    CWatchFixture::WhenDialogShows([&](QDialog* dlg) {
        // Empty ticker.
        CWatchFixture::Type(dlg, 1015, u"5"_s);
        CWatchFixture::Click(dlg, IDOK);
        stayedOpen = stayedOpen && dlg->isVisible();
        // A text that is no ticker.
        CWatchFixture::Type(dlg, 1014, u"IBM, MSFT"_s);
        // The text has nine characters and so fits the ten that the field accepts. It arrives
        // whole and is turned down by the ticker check, not by the length limit.
        CWatchFixture::Click(dlg, IDOK);
        stayedOpen = stayedOpen && dlg->isVisible();
        // A number field without a number.
        CWatchFixture::Type(dlg, 1014, u"IBM"_s);
        CWatchFixture::Type(dlg, 1016, u"abc"_s);
        CWatchFixture::Click(dlg, IDOK);
        stayedOpen = stayedOpen && dlg->isVisible();
        // The focus goes to the field that was refused, here the low alarm, since the ticker and
        // the high alarm are fine by now.
        QCOMPARE(dlg->focusWidget(), CWatchFixture::Field(dlg, 1016));
        // Eleven letters cannot be typed into the ticker.
        CWatchFixture::Type(dlg, 1014, u"ABCDEFGHIJK"_s);
        QCOMPARE(CWatchFixture::Field(dlg, 1014)->text(), u"ABCDEFGHIJ"_s);
        CWatchFixture::Click(dlg, IDCANCEL);
    });
    QVERIFY(view->OnCommand(ID_ADD_STOCK));
    QVERIFY(stayedOpen);
    // Three OK clicks give three messages in this order, and Cancel adds none. The wording is
    // compared in full, so a change to a message text has to be made here as well.
    QCOMPARE(Prompt().texts(),
             (QStringList{
                 u"Stock symbol required."_s,
                 u"\"IBM, MSFT\" is not a ticker: a ticker has up to 32 letters, digits and . - ^ = / _ & "
                 u": and no spaces."_s,
                 u"Please enter a number."_s}));
    QCOMPARE(Prompt().asked[0].type, MB_OK | MB_ICONINFORMATION);
    QCOMPARE(view->GetListCtrl().GetItemCount(), 0);
    QCOMPARE(CWatchFixture::Read(path)->m_pUserObj->m_holdings.GetCount(), 0);
}

// Each row gives the text typed as high alarm, the message expected and the value stored. On rows
// with a message the stored value is not looked at.
void TestStockWatchView::alarmPricesAsTyped_data() {
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("message"); // empty: added
    QTest::addColumn<double>("stored");
    QTest::newRow("dollars and thousands") << u"$1,250.50"_s << QString() << 1250.5;
    QTest::newRow("dollar and blank") << u"$ 45"_s << QString() << 45.0;
    // A negative price is a number, so it gets the range message, whereas a text such as "45
    // dollars" gets the one about entering a number.
    QTest::newRow("negative") << u"-45"_s << u"Please enter a number between 0 and 9000000."_s << 0.0;
    // The upper bound belongs to the range: 9000000 is stored, and 9000000.01 in the next row is
    // refused.
    QTest::newRow("exactly the largest") << u"9000000"_s << QString() << 9000000.0;
    QTest::newRow("a cent over the largest")
        << u"9000000.01"_s << u"Please enter a number between 0 and 9000000."_s << 0.0;
    // Zero is accepted without a question because the test types $40 as the low alarm, and one
    // alarm of at least 1 is enough.
    QTest::newRow("exactly zero") << u"0"_s << QString() << 0.0;
    QTest::newRow("text after it") << u"45 dollars"_s << u"Please enter a number."_s << 0.0;
}

void TestStockWatchView::alarmPricesAsTyped() {
    QFETCH(QString, high);
    QFETCH(QString, message);
    QFETCH(double, stored);
    const QString path = m_fx->MakeWatch({{u"MSFT"_s, 110, 90}});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The raw bytes are kept so that a refused input can be shown to leave the file as it was, not
    // merely with the same number of records.
    const QByteArray before = file.readAll();
    file.close();
    bool open = false;
    CWatchFixture::WhenDialogShows([&](QDialog* dlg) {
        CWatchFixture::Type(dlg, 1014, u"IBM"_s);
        CWatchFixture::Type(dlg, 1015, high);
        CWatchFixture::Type(dlg, 1016, u"$40"_s);
        CWatchFixture::Click(dlg, IDOK);
        open = dlg->isVisible();
        // After a refusal the dialog is still running and has to be cancelled, or the command that
        // opened it would never return to the test.
        if (open)
            CWatchFixture::Click(dlg, IDCANCEL);
    });
    QVERIFY(view->OnCommand(ID_ADD_STOCK));
    auto read = CWatchFixture::Read(path);
    QVERIFY(read);
    if (message.isEmpty()) {
        QVERIFY(!open);
        QVERIFY(Prompt().asked.isEmpty());
        QCOMPARE(read->m_pUserObj->m_holdings.GetCount(), 2);
        QCOMPARE(read->m_pUserObj->m_holdings.GetAt(1)->m_dHighAlarm, stored);
        // The low alarm was typed as $40, so both price fields take a dollar sign.
        QCOMPARE(read->m_pUserObj->m_holdings.GetAt(1)->m_dLowAlarm, 40.0);
    } else {
        QVERIFY(open);
        QCOMPARE(Prompt().texts(), QStringList{message});
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }
}

// The question comes only when both alarms are below 1. The rows step over that limit: 0.99 with
// 0.99 asks, while 1 in either field is enough to go on without it.
void TestStockWatchView::zeroAlarmQuestion_data() {
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("low");
    QTest::addColumn<bool>("asked");
    QTest::newRow("both zero") << u"0"_s << u"0"_s << true;
    QTest::newRow("both 0.99") << u"0.99"_s << u"0.99"_s << true;
    QTest::newRow("high 1.00") << u"1"_s << u"0"_s << false;
    QTest::newRow("low 1.00") << u"0"_s << u"1"_s << false;
}

void TestStockWatchView::zeroAlarmQuestion() {
    QFETCH(QString, high);
    QFETCH(QString, low);
    QFETCH(bool, asked);
    const QString path = m_fx->MakeWatch({});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    bool openAfterCancel = false;
    // Answers are used in the order pushed: the first OK click meets Cancel, the second meets OK.
    // On rows where nothing is asked both stay unused and go with the fixture.
    Prompt().PushAnswer(IDCANCEL);
    Prompt().PushAnswer(IDOK);
    CWatchFixture::WhenDialogShows([&](QDialog* dlg) {
        CWatchFixture::Type(dlg, 1014, u"IBM"_s);
        CWatchFixture::Type(dlg, 1015, high);
        CWatchFixture::Type(dlg, 1016, low);
        CWatchFixture::Click(dlg, IDOK);
        openAfterCancel = dlg->isVisible();
        if (openAfterCancel)
            CWatchFixture::Click(dlg, IDOK); // answered OK this time
    });
    QVERIFY(view->OnCommand(ID_ADD_STOCK));
    const QString question = u"Alarms values are zero.\nAlarm will be disabled."_s;
    auto read = CWatchFixture::Read(path);
    // One record in both cases: the OK click whose question was answered with Cancel must not have
    // added one.
    QCOMPARE(read->m_pUserObj->m_holdings.GetCount(), 1);
    const CTickerObj* e = read->m_pUserObj->m_holdings.GetHead();
    if (asked) {
        // Cancel kept the dialog open; OK switched the alarm off and went on.
        QVERIFY(openAfterCancel);
        // The question appears once per OK click. Cancelling it does not count as an answer for
        // the next try.
        QCOMPARE(Prompt().texts(), (QStringList{question, question}));
        QCOMPARE(Prompt().asked[0].type, MB_OKCANCEL | MB_ICONINFORMATION);
        QCOMPARE(e->m_bAlarmDisabled, 1);
    } else {
        QVERIFY(!openAfterCancel);
        QVERIFY(Prompt().asked.isEmpty());
        QCOMPARE(e->m_bAlarmDisabled, 0);
    }
}

void TestStockWatchView::addCancelled() {
    const QString path = m_fx->MakeWatch({{u"MSFT"_s, 110, 90}});
    // Read before the window opens, so the comparison at the end covers opening the file as well
    // as the cancelled dialog.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    CWatchFixture::WhenDialogShows([](QDialog* dlg) {
        CWatchFixture::Type(dlg, 1014, u"IBM"_s);
        // Escape has to act like the Cancel button even though a valid ticker is already typed.
        QTest::keyClick(dlg, Qt::Key_Escape);
    });
    QVERIFY(view->OnCommand(ID_ADD_STOCK));
    QCOMPARE(view->GetListCtrl().GetItemCount(), 1);
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), before);
}

void TestStockWatchView::properties() {
    // Both alarms are below 1 on purpose. The same values in the Add dialog would bring up the
    // question about zero alarms.
    const QString path = m_fx->MakeWatch({{u"IBM"_s, 0.5, 0.25, 3}});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    {
        // The record in memory is changed directly and not saved. The dialog has to show these
        // values, and its OK then writes them to the file together with the edits.
        CTickerObj* e = view->GetUserObj()->m_holdings.GetHead();
        e->m_strCompany = u"Big Blue"_s;
        e->m_strComment = u"old"_s;
        e->m_dtStart = COleDateTime(2001, 2, 3, 4, 5, 6);
    }
    // Nothing selected: nothing happens.
    CWatchFixture::Select(view, {});
    // No dialog callback is registered yet, so this call has to return without opening anything.
    view->OnProperties();
    CWatchFixture::Select(view, {0});
    // Set before the double click further down, which opens the dialog and returns after it has
    // closed. The twelve letters typed as ticker are over the Add dialog's limit of ten, and they
    // too turn to upper case.
    CWatchFixture::WhenDialogShows([](QDialog* dlg) {
        QCOMPARE(dlg->windowTitle(), u"Stock Watch Properties"_s);
        QCOMPARE(CWatchFixture::Field(dlg, 1014)->text(), u"IBM"_s);
        QCOMPARE(CWatchFixture::Field(dlg, 531)->text(), u"Big Blue"_s);
        QCOMPARE(CWatchFixture::Field(dlg, 1015)->text(), u"0.5"_s);
        QCOMPARE(CWatchFixture::Field(dlg, 1016)->text(), u"0.25"_s);
        QCOMPARE(CWatchFixture::Field(dlg, 1017)->text(), COleDateTime(2001, 2, 3, 4, 5, 6).Format());
        QCOMPARE(CWatchFixture::Field<QPlainTextEdit>(dlg, 1013)->toPlainText(), u"old"_s);
        QVERIFY(!CWatchFixture::Field<QCheckBox>(dlg, 1019)->isChecked());
        // No length limit and no zero-alarm question here.
        CWatchFixture::Type(dlg, 1014, u"abcdefghijkl"_s);
        CWatchFixture::Type(dlg, 1016, u"0.1"_s);
        CWatchFixture::Field<QCheckBox>(dlg, 1019)->setChecked(true);
        CWatchFixture::Click(dlg, IDOK);
    });
    // A double click on the row does the same.
    QTest::mouseDClick(view->GetListCtrl().viewport(), Qt::LeftButton, {},
                       view->GetListCtrl().visualRect(view->GetListCtrl().Model()->index(0, 1)).center());
    QVERIFY(Prompt().asked.isEmpty());
    auto read = CWatchFixture::Read(path);
    const CTickerObj* e = read->m_pUserObj->m_holdings.GetHead();
    QCOMPARE(e->m_strTicker, u"ABCDEFGHIJKL"_s);
    QCOMPARE(e->m_dLowAlarm, 0.1);
    QCOMPARE(e->m_bAlarmDisabled, 1);
    // Editing keeps the original start date. Only adding a stock sets it to the current time.
    QCOMPARE(e->m_dtStart, COleDateTime(2001, 2, 3, 4, 5, 6));
    QCOMPARE(view->GetListCtrl().GetItemText(0, 0), u"ABCDEFGHIJKL"_s);
    QCOMPARE(view->GetListCtrl().GetItemText(0, 8), u"$ 0.10"_s);
}

// Removing rows shifts those below. For rows 0, 2 and 3, deleting from the top by the old numbers
// would take A, then D, then find no row 3, leaving B, C and E. The expected B and E show that A,
// C and D went.
void TestStockWatchView::deleteThreeRowsAsksOnce() {
    const QString path =
        m_fx->MakeWatch({{u"A"_s, 2, 1}, {u"B"_s, 2, 1}, {u"C"_s, 2, 1}, {u"D"_s, 2, 1}, {u"E"_s, 2, 1}});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    CWatchFixture::Select(view, {0, 2, 3});
    Prompt().PushAnswer(IDYES);
    QVERIFY(view->OnCommand(ID_DELETE_STOCK));
    QCOMPARE(Prompt().texts(), QStringList{u"Are you sure you to delete the selected (3) stock?"_s});
    QCOMPARE(Prompt().asked[0].type, MB_YESNO | MB_ICONEXCLAMATION);
    QCOMPARE(CWatchFixture::Column(view, 0), (QStringList{u"B"_s, u"E"_s}));
    QCOMPARE(view->GetTickerList(), u"B,E"_s);
    QCOMPARE(CWatchFixture::Tickers(*CWatchFixture::Read(path)->m_pUserObj), (QStringList{u"B"_s, u"E"_s}));
}

void TestStockWatchView::deleteOneRow() {
    const QString path = m_fx->MakeWatch({{u"IBM"_s, 2, 1}, {u"MSFT"_s, 2, 1}});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    // Nothing selected: no question, nothing deleted.
    CWatchFixture::Select(view, {});
    // Called directly, because the command stays enabled without a selection and the method itself
    // has to cope with an empty one.
    view->OnDeleteStock();
    QVERIFY(Prompt().asked.isEmpty());
    CWatchFixture::Select(view, {1});
    // The main window's Del key.
    m_fx->app.main->MDIActivate(view->GetParentFrame());
    // The command goes through the main window, which hands it to the active child window; hence
    // the activation just before. No answer was pushed, so the deletion relies on what the prompt
    // answers by default.
    QVERIFY(m_fx->app.main->ExecuteCommand(ID_DELETE_STOCK));
    // A single row is named by its ticker, while several rows are asked about by their number.
    QCOMPARE(Prompt().texts(), QStringList{u"Are you sure you to delete MSFT"_s});
    QCOMPARE(CWatchFixture::Tickers(*CWatchFixture::Read(path)->m_pUserObj), QStringList{u"IBM"_s});
}

// After No, both the rows and the file have to be unchanged. Two rows are selected, so this goes
// through the question for several stocks.
void TestStockWatchView::deleteAnsweredNo() {
    const QString path = m_fx->MakeWatch({{u"IBM"_s, 2, 1}, {u"MSFT"_s, 2, 1}});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    CWatchFixture::Select(view, {0, 1});
    Prompt().PushAnswer(IDNO);
    view->OnDeleteStock();
    QCOMPARE(view->GetListCtrl().GetItemCount(), 2);
    QCOMPARE(CWatchFixture::Read(path)->m_pUserObj->m_holdings.GetCount(), 2);
}

void TestStockWatchView::alarmOnOff() {
    const QString path = m_fx->MakeWatch({{u"IBM"_s, 2, 1}});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    CWatchFixture::Select(view, {0});
    // The command flips the flag and saves at once, so the file is read after each call. The
    // second call works without selecting again, which means that the row stays selected after the
    // first.
    QVERIFY(view->OnCommand(ID_ALARM_ONOFF));
    QCOMPARE(CWatchFixture::Read(path)->m_pUserObj->m_holdings.GetHead()->m_bAlarmDisabled, 1);
    QVERIFY(view->OnCommand(ID_ALARM_ONOFF));
    QCOMPARE(CWatchFixture::Read(path)->m_pUserObj->m_holdings.GetHead()->m_bAlarmDisabled, 0);
}

// The High Alarm values 3, 1 and 2 give another order than the tickers do, so a click that sorted
// by the wrong column would show.
void TestStockWatchView::sortByColumnClicks() {
    CStockWatchView* view =
        m_fx->Open(m_fx->MakeWatch({{u"msft"_s, 3, 1}, {u"IBM"_s, 1, 1}, {u"Dell"_s, 2, 1}}));
    QVERIFY(view);
    CListCtrl& list = view->GetListCtrl();
    QCOMPARE(CWatchFixture::Column(view, 0), (QStringList{u"Dell"_s, u"IBM"_s, u"msft"_s}));
    QHeaderView* header = list.header();
    // Clicks five pixels inside the section, because QHeaderView takes a press close to a
    // section's edge as the start of a resize.
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    // The header shows the sort column and its order: A to Z on opening.
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    // High Alarm: low to high first, then high to low.
    clickHeader(7);
    QCOMPARE(CWatchFixture::Column(view, 0), (QStringList{u"IBM"_s, u"Dell"_s, u"msft"_s}));
    // The flag is stored at each click. Choosing another column sets it to 0, and clicking the
    // same column again inverts it, so High Alarm goes from 0, low to high, to 1, high to low.
    QCOMPARE(m_fx->app.profile.GetProfileInt(kSection, u"Sort Direction"_s, -1), 0);
    QCOMPARE(header->sortIndicatorSection(), 7);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(7);
    QCOMPARE(CWatchFixture::Column(view, 0), (QStringList{u"msft"_s, u"Dell"_s, u"IBM"_s}));
    QCOMPARE(m_fx->app.profile.GetProfileInt(kSection, u"Sort Direction"_s, -1), 1);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    // Ticker after another column: Z to A first.
    clickHeader(0);
    QCOMPARE(CWatchFixture::Column(view, 0), (QStringList{u"msft"_s, u"IBM"_s, u"Dell"_s}));
    QCOMPARE(header->sortIndicatorSection(), 0);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(view->GetSortColumn(), 0);
    // The flag reads the other way round for Ticker: there 1 is A to Z, as on opening, and 0 is Z
    // to A. Coming from another column sets 0, so the first click on Ticker sorts msft, IBM, Dell.
    QCOMPARE(CStockWatchView::GetSortDirection(), 0);
    // The sort column is kept only when the window goes.
    QCOMPARE(m_fx->app.profile.GetProfileInt(kSection, u"Sort"_s, -1), -1);
}

// Each window has its own sort column, but the direction is one static flag for all of them. A
// click in one window therefore changes the flag that the next click in another window starts
// from.
void TestStockWatchView::sortDirectionSharedByWatchWindows() {
    CStockWatchView* one = m_fx->Open(m_fx->MakeWatch({{u"A"_s, 1, 1}, {u"B"_s, 2, 1}}, u"One.tvpw"_s));
    CStockWatchView* two = m_fx->Open(m_fx->MakeWatch({{u"A"_s, 1, 1}, {u"B"_s, 2, 1}}, u"Two.tvpw"_s));
    QVERIFY(one && two);
    one->OnColumnClick(0); // flag 1 -> 0 in every stock watch window
    QCOMPARE(CStockWatchView::GetSortDirection(), 0);
    two->OnColumnClick(7); // another column of the second: flag 0
    two->OnColumnClick(7); // the same column: inverted to 1
    QCOMPARE(CStockWatchView::GetSortDirection(), 1);
    // The portfolio's flag is another value of the store.
    QCOMPARE(m_fx->app.profile.GetProfileInt(u"Settings\\Stock View"_s, u"Sort Direction"_s, -7), -7);
}

void TestStockWatchView::contextMenu() {
    // The text of the broker item comes from the settings, so it is written before the first menu
    // is built.
    m_fx->app.profile.WriteProfileString(u"Settings\\URL"_s, u"URL Text"_s, u"&My Broker"_s);
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 2, 1, 0, 1}, {u"MSFT"_s, 2, 1, 0, 0}}));
    QVERIFY(view);
    // Builds a new menu at each call, because texts and grey states depend on the selection at
    // that moment. The caller owns the menu, hence the unique_ptr.
    const auto texts = [view] {
        std::unique_ptr<QMenu> menu(view->CreateContextMenu());
        QStringList out;
        for (QAction* a : menu->actions())
            out << a->text() + (a->isEnabled() ? QString() : u" (grey)"_s);
        return out;
    };
    CWatchFixture::Select(view, {});
    // Without a selection only Properties and Chart are grey. Delete and the alarm item stay
    // enabled, and the alarm item has a neutral text because there is no row whose state it could
    // name.
    QCOMPARE(texts(), (QStringList{u"Add Stock..."_s, u"&My Broker"_s, u"&Refresh"_s, u"&Delete Stock"_s,
                                   u"&Alarm On/Of"_s, u"Properties... (grey)"_s, u"&Chart... (grey)"_s}));
    CWatchFixture::Select(view, {0}); // IBM, alarm off
    // The item names what it will do, not the present state: IBM was made with the alarm disabled,
    // so it offers to switch it on.
    QCOMPARE(texts().value(4), u"&Alarm On"_s);
    QCOMPARE(texts().value(5), u"Properties..."_s);
    QCOMPARE(texts().value(6), u"&Chart..."_s);
    CWatchFixture::Select(view, {1}); // MSFT, alarm on
    QCOMPARE(texts().value(4), u"&Alarm Off"_s);

    // Chosen with the keyboard from the right-button menu: "&Alarm Off" switches it off.
    QTimer::singleShot(0, this, [] {
        if (QWidget* shown = QApplication::activePopupWidget()) {
            // This runs from a timer set before the menu opens, since the menu keeps control until
            // an item is chosen. The first Down marks the first item, so the fifth lands on index
            // 4, the alarm item, and Return chooses it.
            for (int i = 0; i < 5; ++i)
                QTest::keyClick(shown, Qt::Key_Down);
            QTest::keyClick(shown, Qt::Key_Return);
        }
    });
    CListCtrl& list = view->GetListCtrl();
    QContextMenuEvent event(QContextMenuEvent::Keyboard, QPoint(10, 10),
                            list.viewport()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(list.viewport(), &event);
    // MSFT is record 1 in the document as well as row 1 here, and its flag has gone from 0 to 1.
    QCOMPARE(view->GetUserObj()->m_holdings.GetAt(1)->m_bAlarmDisabled, 1);

    // The broker item sends the main window's broker command.
    QVERIFY(view->OnCommand(ID_BROKER_LINK));
    // The view does not open the page itself. It passes on a command with a different id, exactly
    // once.
    QCOMPARE(m_fx->app.main->commands, QList<UINT>{ID_BROKER_PAGE});
}

void TestStockWatchView::commandsEnabled() {
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 2, 1}}));
    QVERIFY(view);
    CRecordingMainFrame& main = *m_fx->app.main;
    // The main window asks its active child whether a command is enabled, so the view under test
    // has to be the active one.
    main.MDIActivate(view->GetParentFrame());
    CWatchFixture::Select(view, {});
    QVERIFY(main.IsCommandEnabled(ID_ADD_STOCK));
    QVERIFY(main.IsCommandEnabled(ID_DELETE_STOCK));
    QVERIFY(!main.IsCommandEnabled(ID_WATCH_PROPERTIES));
    // The alarm command needs a selection here, unlike the item in the context menu, which stays
    // enabled without one.
    QVERIFY(!main.IsCommandEnabled(ID_ALARM_ONOFF));
    QVERIFY(main.IsCommandEnabled(ID_REFRESH)); // idle
    QVERIFY(!main.IsCommandEnabled(ID_STOP));
    CWatchFixture::Select(view, {0});
    QVERIFY(main.IsCommandEnabled(ID_WATCH_PROPERTIES));
    QVERIFY(main.IsCommandEnabled(ID_ALARM_ONOFF));
    // While a download runs: Stop, not Refresh.
    m_fx->server->QueueAnswer(CTestQuoteServer::Answer::Late(300));
    QVERIFY(view->OnCommand(ID_REFRESH));
    QTRY_VERIFY_WITH_TIMEOUT(view->QuoteControl().GetIsBusy(), 30000);
    QVERIFY(!main.IsCommandEnabled(ID_REFRESH));
    QVERIFY(main.IsCommandEnabled(ID_STOP));
    QVERIFY(main.ExecuteCommand(ID_STOP));
    // Stopping is waited for, not assumed to be done when the command returns. Refresh becomes
    // available again only when the control is idle.
    QTRY_VERIFY_WITH_TIMEOUT(!view->QuoteControl().GetIsBusy(), 30000);
    QVERIFY(main.IsCommandEnabled(ID_REFRESH));
}

void TestStockWatchView::dropTakesItsPlaceInTheSortOrder() {
    const QString path = m_fx->MakeWatch({{u"IBM"_s, 2, 1}});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    // The two records fill different fields, a high alarm and a last trade, so the cells checked
    // below show that the values travel with the tickers.
    CTickerObj a, b;
    a.m_strTicker = u"CSCO"_s;
    a.m_dHighAlarm = 30;
    b.m_strTicker = u"INTC"_s;
    b.m_dLastTrade = 25.5;
    // The drag events hold a bare pointer to this data and do not own it, so it has to outlive
    // them; the unique_ptr frees it at the end of the test.
    std::unique_ptr<QMimeData> data(MakeRecordData({&a, &b}));

    CListCtrl& list = view->GetListCtrl();
    const QPoint at(20, 5);
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    // Source and target both allow copy and move. Without a modifier key the list proposes a move,
    // and with Ctrl in the next event a copy.
    QCOMPARE(enter.dropAction(), Qt::MoveAction);
    QDragEnterEvent copy(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton,
                         Qt::ControlModifier);
    QCoreApplication::sendEvent(list.viewport(), &copy);
    QCOMPARE(copy.dropAction(), Qt::CopyAction);
    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &drop);
    QVERIFY(drop.isAccepted());

    // Sorted by Ticker, the list stays so.
    QCOMPARE(CWatchFixture::Column(view, 0), (QStringList{u"CSCO"_s, u"IBM"_s, u"INTC"_s}));
    QCOMPARE(list.GetItemText(2, 2), u"25.50"_s);
    QCOMPARE(list.GetItemText(0, 7), u"$ 30.00"_s);
    // The document appends the records in the order they were dragged, CSCO and then INTC after
    // IBM. Only the rows are sorted.
    QCOMPARE(view->GetTickerList(), u"IBM,CSCO,INTC"_s);
    QCOMPARE(CWatchFixture::Tickers(*CWatchFixture::Read(path)->m_pUserObj),
             (QStringList{u"IBM"_s, u"CSCO"_s, u"INTC"_s}));
}

void TestStockWatchView::dropRefusedFromItselfAndWithoutStockList() {
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 2, 1}, {u"MSFT"_s, 2, 1}}));
    QVERIFY(view);
    CListCtrl& list = view->GetListCtrl();
    // Plain text only: refused.
    QMimeData text;
    // Drags out of a watch list carry text too, but text alone, even with a tab in it, is not
    // enough to be accepted.
    text.setText(u"IBM\t"_s);
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &text, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(list.viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    // Its own rows dragged over itself: refused, nothing added.
    Qt::DropAction seen = Qt::CopyAction;
    // Stands in for the blocking system drag. It is called while OnBeginDrag is still running, so
    // the list is both source and target, as when a user drops rows where they came from.
    SetDragLoop([&](CListCtrl& source, QMimeData* data, Qt::DropActions allowed) {
        QDragEnterEvent over(QPoint(5, 5), allowed, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(source.viewport(), &over);
        seen = over.isAccepted() ? over.dropAction() : Qt::IgnoreAction;
        // Sent although the enter event should have been refused, so that the drop handler has to
        // turn the data down by itself as well.
        QDropEvent drop(QPoint(5, 5), allowed, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(source.viewport(), &drop);
        return Qt::IgnoreAction;
    });
    CWatchFixture::Select(view, {0, 1});
    view->OnBeginDrag();
    // The variable started as CopyAction, so this value also proves that the drag loop ran.
    QCOMPARE(seen, Qt::IgnoreAction);
    QCOMPARE(list.GetItemCount(), 2);
}

void TestStockWatchView::dragOutCarriesTheSelectedRecords() {
    const QString from =
        m_fx->MakeWatch({{u"IBM"_s, 2, 1, 3.5}, {u"MSFT"_s, 20, 10, 15}, {u"DELL"_s, 4, 3}}, u"From.tvpw"_s);
    CStockWatchView* source = m_fx->Open(from);
    CStockWatchView* target = m_fx->Open(m_fx->MakeWatch({}, u"To.tvpw"_s));
    QVERIFY(source && target);
    QStringList text;
    SetDragLoop([&](CListCtrl&, QMimeData* data, Qt::DropActions allowed) {
        // The plain text has one line per record, ended by CR LF. SkipEmptyParts drops the empty
        // piece after the last line end, which leaves one entry per record.
        text = data->text().split(u"\r\n"_s, Qt::SkipEmptyParts);
        return CWatchFixture::Drop(target->GetListCtrl(), data, allowed);
    });
    CWatchFixture::Select(source, {0, 2}); // DELL and MSFT, sorted by ticker
    source->OnBeginDrag();
    QCOMPARE(text.size(), 2);
    // DELL was made without a last trade, so it is written as zero. Open has a dollar sign and the
    // last trade has none, as in the columns of the list.
    QVERIFY(text[0].startsWith(u"DELL\t$ 0.00\t0.00\t"_s));
    QCOMPARE(text[1].split(u'\t').size(), 9); // eight fields, each ended by a tab
    // Dropped into the target's sort order; the source keeps its rows.
    QCOMPARE(CWatchFixture::Column(target, 0), (QStringList{u"DELL"_s, u"MSFT"_s}));
    QCOMPARE(target->GetListCtrl().GetItemText(1, 8), u"$ 10.00"_s);
    // The source allows a move as well, but dropping onto another watch window must not take the
    // rows out of the source list or its file.
    QCOMPARE(source->GetListCtrl().GetItemCount(), 3);
    QCOMPARE(CWatchFixture::Read(from)->m_pUserObj->m_holdings.GetCount(), 3);
}

void TestStockWatchView::activation() {
    CStockWatchView* one = m_fx->Open(m_fx->MakeWatch({{u"A"_s, 1, 1}}, u"One.tvpw"_s));
    CStockWatchView* two = m_fx->Open(m_fx->MakeWatch({{u"B"_s, 1, 1}}, u"Two.tvpw"_s));
    QVERIFY(one && two);
    // The second window became active when it was opened. Its messages are dropped, so that what
    // follows comes from the change to the first window alone.
    m_fx->app.main->messages.clear();
    m_fx->app.main->MDIActivate(one->GetParentFrame());
    // The whole list is compared: the summary of the window now in front comes first, then the
    // busy state, 0 because no download is running. A further message or another order fails.
    QCOMPARE(m_fx->app.main->messages,
             (QList<CRecordingMainFrame::Message>{{WM_WATCH_SUMMARY, qintptr(one->GetUserObj())},
                                                  {WM_QUOTE_BUSY, 0}}));
}

void TestStockWatchView::widthsAndSortKept() {
    // Setting names count columns from 1 and the list counts from 0, so "Column 3" is index 2. It
    // has to be written before the window opens, because the view takes its widths from there.
    m_fx->app.profile.WriteProfileInt(kSection, u"Column 3"_s, 99);
    const QString path = m_fx->MakeWatch({{u"A"_s, 1, 1}, {u"B"_s, 2, 1}});
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    // Taken from the open window instead of being written as a number, since the first width
    // depends on the font.
    const int firstWidth = view->GetListCtrl().GetColumnWidth(0);
    QCOMPARE(view->GetListCtrl().GetColumnWidth(2), 99);
    view->GetListCtrl().SetColumnWidth(9, 140);
    // Leaves Ticker for another column, which sets the direction flag to 0. For High Alarm that is
    // low to high, the order expected after reopening.
    view->OnColumnClick(7);
    // The widths and the sort column are saved when the window goes, so the settings are read only
    // after closing and letting the application settle.
    m_fx->watchType->CloseAllDocuments();
    CViewTestApp::Settle();
    QCOMPARE(m_fx->app.profile.GetProfileInt(kSection, u"Column 10"_s, 0), 140);
    QCOMPARE(m_fx->app.profile.GetProfileInt(kSection, u"Column 3"_s, 0), 99);
    QCOMPARE(m_fx->app.profile.GetProfileInt(kSection, u"Column 1"_s, 0), firstWidth);
    QCOMPARE(m_fx->app.profile.GetProfileInt(kSection, u"Sort"_s, -1), 7);
    // Reopened: sorted by High Alarm, low to high.
    CStockWatchView* again = m_fx->Open(path);
    QVERIFY(again);
    QCOMPARE(again->GetSortColumn(), 7);
    // High alarms of 1 and 2 put A before B. Tickers would do so too when sorted A to Z, which is
    // why the sort column is checked separately above.
    QCOMPARE(CWatchFixture::Column(again, 0), (QStringList{u"A"_s, u"B"_s}));
    QCOMPARE(again->GetListCtrl().GetColumnWidth(9), 140);
}

void TestStockWatchView::emptyWatchFile() {
    const QString path = m_fx->app.FilePath(u"New.tvpw"_s);
    QFile f(path);
    // Opening for writing and closing again leaves a file of no bytes, which has to open like a
    // new, empty watch list and not fail to load.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.close();
    CStockWatchView* view = m_fx->Open(path);
    QVERIFY(view);
    QCOMPARE(view->GetListCtrl().GetItemCount(), 0);
    // The view needs a user object even when the file held none, because adding a stock appends to
    // its list.
    QVERIFY(view->GetUserObj());
    QCOMPARE(view->GetTickerList(), QString());
    // The first ticker added gives the file its content.
    CWatchFixture::WhenDialogShows([](QDialog* dlg) {
        CWatchFixture::Type(dlg, 1014, u"IBM"_s);
        // A high alarm of 5 is enough to keep the question about zero alarms away, so no answer
        // has to be pushed.
        CWatchFixture::Type(dlg, 1015, u"5"_s);
        CWatchFixture::Click(dlg, IDOK);
    });
    view->OnAddStock();
    QCOMPARE(CWatchFixture::Tickers(*CWatchFixture::Read(path)->m_pUserObj), QStringList{u"IBM"_s});
}

void TestStockWatchView::openingAnOpenFileActivatesItsWindow() {
    const QString path = m_fx->MakeWatch({{u"IBM"_s, 2, 1}}, u"One.tvpw"_s);
    CStockWatchView* one = m_fx->Open(path);
    CStockWatchView* two = m_fx->Open(m_fx->MakeWatch({{u"MSFT"_s, 2, 1}}, u"Two.tvpw"_s));
    QVERIFY(one && two);
    CRecordingMainFrame& main = *m_fx->app.main;
    // The window opened last is in front. This is the starting point that makes the change of the
    // active window below visible.
    QCOMPARE(main.MDIGetActive(), two->GetParentFrame());
    // The framework's open path (recent files, command line, the application's open
    // commands): the window already open comes to the front, no second one is made.
    QCOMPARE(m_fx->app.app.OpenDocumentFile(path), one->GetDocument());
    QCOMPARE(main.GetChildFrames().size(), 2);
    QCOMPARE(main.MDIGetActive(), one->GetParentFrame());
    // Two documents as before: the path that was already open gave back its existing document and
    // did not load the file a second time.
    QCOMPARE(m_fx->watchType->GetDocuments().size(), size_t(2));
}

// Makes a main that creates the application object before any widget and runs the slots. Since the
// Q_OBJECT class is declared in this source file, the moc output has to be included after it.
QTEST_MAIN(TestStockWatchView)
#include "test_stockwatchview.moc"
