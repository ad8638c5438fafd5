// Which alarms count as newly reached over a run of evaluations, and the text
// the desktop is given for one.

#include "alarmcrossings.h"
#include "tickerobj.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// One evaluation: each entry's last trade (0: no price yet), and whether its alarm is off.
struct Step {
    QList<double> prices;
    QList<int> off;
};

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class TestAlarmCrossings : public QObject {
    Q_OBJECT
private slots:
    void crossings_data();
    void crossings();
    void text_data();
    void text();
};

void TestAlarmCrossings::crossings_data() {
    // The entries: IBM (high 40, low 10) and MSFT (high 60, low 20); the same
    // ticker twice in the list where a row says so.
    QTest::addColumn<QStringList>("tickers");
    QTest::addColumn<QList<Step>>("steps");
    QTest::addColumn<QStringList>("told"); // per step, the crossings joined by ","
    const QStringList both{u"IBM"_s, u"MSFT"_s};
    QTest::newRow("once while it stays")
        << both << QList<Step>{{{50, 30}, {}}, {{55, 30}, {}}, {{40, 30}, {}}}
        << QStringList{u"IBM high"_s, QString(), QString()};
    QTest::newRow("again after coming back")
        << both << QList<Step>{{{50, 30}, {}}, {{39.99, 30}, {}}, {{41, 30}, {}}}
        << QStringList{u"IBM high"_s, QString(), u"IBM high"_s};
    QTest::newRow("from high straight to low")
        << both << QList<Step>{{{50, 30}, {}}, {{5, 30}, {}}, {{5, 15}, {}}}
        << QStringList{u"IBM high"_s, u"IBM low"_s, u"MSFT low"_s};
    QTest::newRow("alarm off, then on again")
        << both << QList<Step>{{{50, 30}, {1, 0}}, {{50, 30}, {}}, {{50, 30}, {1, 0}}, {{50, 30}, {}}}
        << QStringList{QString(), u"IBM high"_s, QString(), u"IBM high"_s};
    QTest::newRow("no price yet") << both << QList<Step>{{{0, 0}, {}}, {{5, 0}, {}}}
                                  << QStringList{QString(), u"IBM low"_s};
    QTest::newRow("both at once") << both << QList<Step>{{{50, 70}, {}}}
                                  << QStringList{u"IBM high,MSFT high"_s};
    QTest::newRow("one ticker twice")
        << QStringList{u"IBM"_s, u"IBM"_s} << QList<Step>{{{50, 50}, {}}} << QStringList{u"IBM high"_s};
}

void TestAlarmCrossings::crossings() {
    QFETCH(QStringList, tickers);
    QFETCH(QList<Step>, steps);
    QFETCH(QStringList, told);
    std::vector<std::unique_ptr<CTickerObj>> entries;
    QList<CTickerObj*> list;
    for (const QString& t : tickers) {
        auto e = std::make_unique<CTickerObj>();
        e->m_strTicker = t;
        e->m_dHighAlarm = list.isEmpty() ? 40 : 60;
        e->m_dLowAlarm = list.isEmpty() ? 10 : 20;
        list.append(e.get());
        entries.push_back(std::move(e));
    }
    CAlarmCrossings crossings;
    QStringList got;
    for (const Step& step : steps) {
        for (int i = 0; i < list.size(); ++i) {
            list[i]->m_dLastTrade = step.prices.value(i);
            list[i]->m_bAlarmDisabled = step.off.value(i);
        }
        QStringList now;
        for (const CAlarmCrossing& c : crossings.Update(list))
            now << c.entry->m_strTicker + (c.high ? u" high"_s : u" low"_s);
        got << now.join(u',');
    }
    QCOMPARE(got, told);
}

void TestAlarmCrossings::text_data() {
    QTest::addColumn<double>("price");
    QTest::addColumn<bool>("high");
    QTest::addColumn<QString>("summary");
    QTest::addColumn<QString>("body");
    QTest::newRow("high") << 41.5 << true << u"High alarm: CSCO"_s
                          << u"CSCO at 41.50 reached its high alarm of 40.00"_s;
    QTest::newRow("low") << 9.999 << false << u"Low alarm: CSCO"_s
                         << u"CSCO at 10.00 reached its low alarm of 12.25"_s;
}

void TestAlarmCrossings::text() {
    QFETCH(double, price);
    QFETCH(bool, high);
    CTickerObj e;
    e.m_strTicker = u"CSCO"_s;
    e.m_dHighAlarm = 40;
    e.m_dLowAlarm = 12.25;
    e.m_dLastTrade = price;
    const CAlarmNoticeText text = AlarmNoticeText(e, high);
    QTEST(text.summary, "summary");
    QTEST(text.body, "body");
}

QTEST_GUILESS_MAIN(TestAlarmCrossings)
#include "test_alarmcrossings.moc"
