// The price alarms of the stock watch window: the row colours as painted, and
// the sounds asked of the sound service after each evaluation.

#include "pixelcount.h"
#include "resources.h"
#include "watchfixture.h"
#include "wavefile.h"

#include <QHeaderView>
#include <QScreen>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

const QString kColours = u"Settings\\Watch Color"_s;
const QString kSounds = u"Settings\\Alarm Sound"_s;

} // namespace

class TestStockWatchAlarms : public QObject {
    Q_OBJECT

    std::unique_ptr<CWatchFixture> m_fx;

    // The colour painted in row's "Open" cell, left of its right-aligned text.
    static QColor RowFill(CStockWatchView* view, int row) {
        CListCtrl& list = view->GetListCtrl();
        QCoreApplication::processEvents();
        const QImage img = list.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QRect bounds;
        list.GetItemRect(row, &bounds, LVIR_BOUNDS);
        const int x = list.header()->sectionViewportPosition(1) + 10;
        return img.pixelColor(x, bounds.center().y());
    }
    // How much of row's Ticker cell, right of the change icons, the screen shows in colour.
    static double TickerCellOnScreen(CStockWatchView* view, int row, const QColor& colour) {
        CListCtrl& list = view->GetListCtrl();
        QRect cell;
        list.GetItemRect(row, &cell, LVIR_LABEL);
        cell.setLeft(cell.left() + CStockWatchView::kIconStripWidth);
        const QImage shot = ScreenShot(list.viewport(), cell);
        return shot.isNull() ? 0.0 : double(CountPixels(shot, colour)) / (shot.width() * shot.height());
    }
    // Quotes that put IBM at 50 and MSFT at 5.
    void SetPrices() {
        m_fx->server->SetLine(u"IBM"_s, "\"IBM\",50,\"11/10/1998\",\"4:01PM\",+1,49,51,48,100");
        m_fx->server->SetLine(u"MSFT"_s, "\"MSFT\",5,\"11/10/1998\",\"4:01PM\",-1,6,6,5,100");
        m_fx->server->SetLine(u"DELL"_s, "\"DELL\",20,\"11/10/1998\",\"4:01PM\",0,20,20,20,100");
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() {
        m_fx = std::make_unique<CWatchFixture>();
        QVERIFY(m_fx->StartQuotes());
        // A wide "Open" column leaves room for the fill beside its text.
        m_fx->app.profile.WriteProfileInt(u"Settings\\Stock Watch"_s, u"Column 2"_s, 160);
    }
    void cleanup() { m_fx.reset(); }

    void rowColours();
    void coloursFollowTheSettings();
    void silencedStillColours();
    void tickerCellsFollowTheReply();
    void soundsOncePerEvaluation();
    void noSoundOnOpenAddOrDrop();
    void alarmBackOnPlaysAtOnce();
    void propertiesEvaluate();
    void userSoundFiles();
    void entryWithoutAPriceNeverAlarms();
};

void TestStockWatchAlarms::rowColours() {
    // Tickers sort A..F: one entry per rule.
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({
        {u"A_OFF"_s, 40, 10, 50, 1}, // beyond its high alarm, but switched off
        {u"B_HIGH"_s, 40, 10, 50},   // at or above the high alarm
        {u"C_LOW"_s, 40, 10, 5},     // at or below the low alarm
        {u"D_BOTH"_s, 15, 25, 20},   // both reached: the high colour
        {u"E_NEW"_s, 40, 10, 0},     // before its first quote: no price, no alarm
        {u"F_CALM"_s, 40, 10, 20},   // between the two
        {u"G_OFF"_s, 40, 10, 20, 1}, // off and calm
    }));
    QVERIFY(view);
    const QColor background = view->GetListCtrl().GetBkColor();
    QCOMPARE(RowFill(view, 0), QColor(240, 240, 240));
    QCOMPARE(RowFill(view, 1), QColor(128, 255, 128));
    QCOMPARE(RowFill(view, 2), QColor(255, 128, 128));
    QCOMPARE(RowFill(view, 3), QColor(128, 255, 128));
    QCOMPARE(RowFill(view, 4), background);
    QCOMPARE(RowFill(view, 5), background);
    QCOMPARE(RowFill(view, 6), QColor(240, 240, 240));
    // Painting evaluates nothing: no sound on opening.
    QVERIFY(!view->Sounder().IsLowPending() && !view->Sounder().IsHighPending());
}

void TestStockWatchAlarms::coloursFollowTheSettings() {
    m_fx->app.profile.WriteProfileInt(kColours, u"Alarm Low"_s, int(RGB(200, 0, 10)));
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"LOW"_s, 40, 10, 5}}));
    QVERIFY(view);
    QCOMPARE(RowFill(view, 0), QColor(200, 0, 10));
    // The settings sheet changes them and updates the views: repainted at once.
    m_fx->app.profile.WriteProfileInt(kColours, u"Alarm Low"_s, int(RGB(10, 20, 200)));
    view->GetDocument()->UpdateAllViews(nullptr);
    QCOMPARE(RowFill(view, 0), QColor(10, 20, 200));
}

void TestStockWatchAlarms::silencedStillColours() {
    m_fx->app.profile.WriteProfileInt(kSounds, u"Alarm Use Sound"_s, 0);
    SetPrices();
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 40, 10}, {u"MSFT"_s, 40, 10}}));
    QVERIFY(view);
    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(RowFill(view, 0), QColor(128, 255, 128)); // IBM at 50
    QCOMPARE(RowFill(view, 1), QColor(255, 128, 128)); // MSFT at 5
    QTest::qWait(1000 + 200);
    QVERIFY(m_fx->sounds.played.isEmpty());
}

void TestStockWatchAlarms::tickerCellsFollowTheReply() {
    SetPrices();
    // Both calm until the first reply puts IBM beyond its high alarm and MSFT below its low one.
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 40, 10, 20}, {u"MSFT"_s, 40, 10, 20}}));
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowExposed(view->window()));
    const QColor background = view->GetListCtrl().GetBkColor();
    QTRY_VERIFY_WITH_TIMEOUT(TickerCellOnScreen(view, 0, background) > 0.5, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(TickerCellOnScreen(view, 1, background) > 0.5, 30000);
    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(view->GetListCtrl().GetItemText(0, 0), u"IBM"_s);
    // The whole row takes its colour, its Ticker cell too, with no other paint asked for.
    QTRY_VERIFY_WITH_TIMEOUT(TickerCellOnScreen(view, 0, QColor(128, 255, 128)) > 0.5, 30000);
    QTRY_VERIFY_WITH_TIMEOUT(TickerCellOnScreen(view, 1, QColor(255, 128, 128)) > 0.5, 30000);
    QCOMPARE(TickerCellOnScreen(view, 0, background), 0.0);
}

void TestStockWatchAlarms::soundsOncePerEvaluation() {
    SetPrices();
    // Two entries beyond their high alarm, two beyond their low one, one calm.
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 40, 10},
                                                        {u"IBM"_s, 45, 10},
                                                        {u"MSFT"_s, 40, 10},
                                                        {u"MSFT"_s, 40, 6},
                                                        {u"DELL"_s, 40, 10}}));
    QVERIFY(view);
    m_fx->sounds.Clear();
    QVERIFY(m_fx->RefreshAndWait(view));
    QTRY_COMPARE_WITH_TIMEOUT(m_fx->sounds.played.size(), 2, 30000);
    QCOMPARE(m_fx->sounds.Sources(), (QStringList{kSoundAlarmLow, kSoundAlarmHigh}));
    // Low about 50 ms after the reply, high about a second after it.
    const qint64 gap = m_fx->sounds.played[1].atMs - m_fx->sounds.played[0].atMs;
    QVERIFY2(gap >= 1000 - 50 - 20, qPrintable(QString::number(gap)));
    QTest::qWait(300);
    QCOMPARE(m_fx->sounds.played.size(), 2);
    // The next refresh plays them again: the prices are still beyond.
    QVERIFY(m_fx->RefreshAndWait(view));
    QTRY_COMPARE_WITH_TIMEOUT(m_fx->sounds.played.size(), 4, 30000);
}

void TestStockWatchAlarms::noSoundOnOpenAddOrDrop() {
    // Open: an entry beyond its alarm, and one without a price.
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 40, 10, 50}, {u"NEW"_s, 40, 10, 0}}));
    QVERIFY(view);
    // Add: a new entry, in no alarm's colour until it has a price.
    CWatchFixture::WhenDialogShows([](QDialog* dlg) {
        CWatchFixture::Type(dlg, 1014, u"CSCO"_s);
        CWatchFixture::Type(dlg, 1015, u"30"_s);
        CWatchFixture::Type(dlg, 1016, u"20"_s);
        CWatchFixture::Click(dlg, IDOK);
    });
    view->OnAddStock();
    // In the Ticker order: CSCO, IBM, NEW.
    QCOMPARE(view->GetListCtrl().GetItemText(0, 0), u"CSCO"_s);
    QCOMPARE(RowFill(view, 0), view->GetListCtrl().GetBkColor());
    // Drop: a record beyond its high alarm.
    CTickerObj dropped;
    dropped.m_strTicker = u"INTC"_s;
    dropped.m_dLastTrade = 99;
    dropped.m_dHighAlarm = 50;
    QCOMPARE(CWatchFixture::DropRecords(view, {&dropped}), Qt::MoveAction);
    // CSCO, IBM, INTC, NEW.
    QCOMPARE(view->GetListCtrl().GetItemText(2, 0), u"INTC"_s);
    QCOMPARE(RowFill(view, 2), QColor(128, 255, 128));

    QVERIFY(!view->Sounder().IsLowPending() && !view->Sounder().IsHighPending());
    QTest::qWait(1000 + 200);
    QVERIFY(m_fx->sounds.played.isEmpty());
}

void TestStockWatchAlarms::alarmBackOnPlaysAtOnce() {
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 40, 10, 50, 1}}));
    QVERIFY(view);
    CWatchFixture::Select(view, {0});
    m_fx->sounds.Clear();
    QVERIFY(view->OnCommand(ID_ALARM_ONOFF)); // on again
    QCOMPARE(view->GetUserObj()->m_holdings.GetHead()->m_bAlarmDisabled, 0);
    QVERIFY(view->Sounder().IsHighPending());
    QCOMPARE(RowFill(view, 0), QColor(128, 255, 128));
    QTRY_COMPARE_WITH_TIMEOUT(m_fx->sounds.Sources(), QStringList{kSoundAlarmHigh}, 30000);
    QVERIFY(m_fx->sounds.played[0].atMs >= 1000 - 20);
    // Off again: nothing to play.
    QVERIFY(view->OnCommand(ID_ALARM_ONOFF));
    QVERIFY(!view->Sounder().IsHighPending());
    QCOMPARE(RowFill(view, 0), QColor(240, 240, 240));
}

void TestStockWatchAlarms::propertiesEvaluate() {
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 40, 10, 20}}));
    QVERIFY(view);
    QCOMPARE(RowFill(view, 0), view->GetListCtrl().GetBkColor());
    CWatchFixture::Select(view, {0});
    CWatchFixture::WhenDialogShows([](QDialog* dlg) {
        CWatchFixture::Type(dlg, 1016, u"25"_s); // the low alarm now above the price
        CWatchFixture::Click(dlg, IDOK);
    });
    m_fx->sounds.Clear();
    view->OnProperties();
    QVERIFY(view->Sounder().IsLowPending());
    QCOMPARE(RowFill(view, 0), QColor(255, 128, 128));
    QTRY_COMPARE_WITH_TIMEOUT(m_fx->sounds.Sources(), QStringList{kSoundAlarmLow}, 30000);
}

void TestStockWatchAlarms::userSoundFiles() {
    const QString lowFile = m_fx->app.FilePath(u"low.wav"_s);
    const QString junk = m_fx->app.FilePath(u"junk.wav"_s);
    QVERIFY(wavefile::write(lowFile, wavefile::wave()));
    QVERIFY(wavefile::write(junk, "not a sound"));
    m_fx->app.profile.WriteProfileInt(kSounds, u"Alarm Low"_s, 0);
    m_fx->app.profile.WriteProfileString(kSounds, u"Alarm Low File"_s, lowFile);
    m_fx->app.profile.WriteProfileInt(kSounds, u"Alarm High"_s, 0);
    m_fx->app.profile.WriteProfileString(kSounds, u"Alarm High File"_s, junk);
    SetPrices();
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 40, 10}, {u"MSFT"_s, 40, 10}}));
    QVERIFY(view);
    QVERIFY(m_fx->RefreshAndWait(view));
    // The user's low sound; the high file cannot be played, so the built-in one.
    QTRY_COMPARE_WITH_TIMEOUT(m_fx->sounds.Sources(), (QStringList{lowFile, kSoundAlarmHigh}), 30000);
}

// A quote without a usable last trade leaves an entry without a price: neither its
// colour nor a sound says it reached an alarm, however low its alarms are set.
void TestStockWatchAlarms::entryWithoutAPriceNeverAlarms() {
    m_fx->server->SetLine(u"NA"_s, "\"NA\",N/A,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A");
    m_fx->server->SetLine(u"ZERO"_s, "\"ZERO\",0.00,\"11/10/1998\",\"4:01PM\",0,0,0,0,0");
    m_fx->server->SetLine(u"SHORT"_s, "\"SHORT\",43.85");
    CStockWatchView* view =
        m_fx->Open(m_fx->MakeWatch({{u"NA"_s, 40, 10}, {u"SHORT"_s, 40, 10}, {u"ZERO"_s, 0, 0}}));
    QVERIFY(view);
    m_fx->sounds.Clear();
    QVERIFY(m_fx->RefreshAndWait(view));
    const QColor background = view->GetListCtrl().GetBkColor();
    for (int row = 0; row < 3; ++row)
        QCOMPARE(RowFill(view, row), background);
    QVERIFY(!view->Sounder().IsLowPending() && !view->Sounder().IsHighPending());
    QTest::qWait(1000 + 200);
    QVERIFY(m_fx->sounds.played.isEmpty());
}

QTEST_MAIN(TestStockWatchAlarms)
#include "test_stockwatchalarms.moc"
