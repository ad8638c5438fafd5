#include "replyformat.h"
#include "replyline.h"
#include "simulatedmarket.h"
#include "simulatedsource.h"

#include <QTest>

namespace {

const QDate kDay(2026, 3, 9);

QDateTime At(const QDate& day, int nHour, int nMinute, int nSecond = 0) {
    return QDateTime(day, QTime(nHour, nMinute, nSecond), Qt::UTC);
}

const QStringList kTickers = {QStringLiteral("IBM"),   QStringLiteral("MSFT"),     QStringLiteral("BRK-B"),
                              QStringLiteral("^GSPC"), QStringLiteral("EURUSD=X"), QStringLiteral("Z")};

} // namespace

class TestSimulatedMarket : public QObject {
    Q_OBJECT
private slots:
    // The quote depends on the seed, the ticker and the clock time only, not on what was asked before.
    void sameSeedSameClockSameQuote() {
        QDateTime now = At(kDay, 15, 42, 17);
        CSimulatedMarket walked(7, [&now] { return now; });
        for (int nMinute = 0; nMinute < 24 * 60; nMinute += 37) {
            for (const QString& s : kTickers)
                walked.QuoteAt(s, At(kDay, nMinute / 60, nMinute % 60));
        }
        walked.QuoteAt(QStringLiteral("IBM"), At(kDay.addDays(1), 1, 0));
        for (const QString& s : kTickers) {
            CSimulatedMarket fresh(7, [&now] { return now; });
            QCOMPARE(CReplyFormat::Line(walked.Quote(s)), CReplyFormat::Line(fresh.Quote(s)));
        }
    }

    void seedsAndTickersDiffer() {
        const QDateTime now = At(kDay, 12, 0);
        CSimulatedMarket a(1, [now] { return now; }), b(2, [now] { return now; });
        int nSame = 0;
        for (const QString& s : kTickers)
            nSame += a.Quote(s).m_dLast == b.Quote(s).m_dLast;
        QVERIFY(nSame < 2);
        QVERIFY(a.Quote(QStringLiteral("IBM")).m_dLast != a.Quote(QStringLiteral("MSFT")).m_dLast);
    }

    void pricesMoveThroughTheDay() {
        CSimulatedMarket m(1, {});
        const double dMorning = *m.QuoteAt(QStringLiteral("IBM"), At(kDay, 10, 0)).m_dLast;
        const double dLater = *m.QuoteAt(QStringLiteral("IBM"), At(kDay, 10, 5)).m_dLast;
        const double dSame = *m.QuoteAt(QStringLiteral("IBM"), At(kDay, 10, 5, 9)).m_dLast;
        QVERIFY(dMorning != dLater);
        QCOMPARE(dSame, dLater); // one step is 10 seconds
    }

    // change = last - previous close; low <= open, last <= high; high, low and volume follow the walk.
    void consistentThroughTheDay() {
        for (const QString& s : kTickers) {
            CSimulatedMarket m(3, {});
            const double dPrevious = m.PreviousClose(s, kDay);
            double dHigh = 0, dLow = 1e9;
            qint64 nVolume = 0;
            for (int nMinute = 0; nMinute < 24 * 60; nMinute += 7) {
                const CQuote q = m.QuoteAt(s, At(kDay, nMinute / 60, nMinute % 60));
                QCOMPARE(q.m_date, kDay);
                QCOMPARE(q.m_time, QTime(nMinute / 60, nMinute % 60));
                QCOMPARE(qRound64(*q.m_dChange * 100), qRound64((*q.m_dLast - dPrevious) * 100));
                QVERIFY(*q.m_dLow <= *q.m_dOpen && *q.m_dOpen <= *q.m_dHigh);
                QVERIFY(*q.m_dLow <= *q.m_dLast && *q.m_dLast <= *q.m_dHigh);
                QVERIFY(*q.m_dHigh >= dHigh && *q.m_dLow <= dLow);
                QVERIFY(*q.m_nVolume >= nVolume);
                QVERIFY(*q.m_dLast > 0);
                dHigh = *q.m_dHigh;
                dLow = *q.m_dLow;
                nVolume = *q.m_nVolume;

                CReplyFields f;
                QCOMPARE(CheckReplyLine(CReplyFormat::Line(q), &f), QString());
                QCOMPARE(qRound64(f.Change() * 100), qRound64((f.Last() - dPrevious) * 100));
            }
            QVERIFY(nVolume > 0);
        }
    }

    // The last price of a day is the next day's previous close.
    void daysJoinUp() {
        CSimulatedMarket m(5, {});
        for (const QString& s : kTickers) {
            const CQuote last = m.QuoteAt(s, At(kDay, 23, 59, 59));
            QCOMPARE(*last.m_dLast, m.PreviousClose(s, kDay.addDays(1)));
            const CQuote next = m.QuoteAt(s, At(kDay.addDays(1), 0, 0));
            QCOMPARE(*next.m_dChange, qRound64((*next.m_dLast - *last.m_dLast) * 100) / 100.0);
        }
    }

    // A clock set back (a test, a corrected system clock) still gives the quote of that time.
    void clockGoingBack() {
        CSimulatedMarket a(9, {}), b(9, {});
        a.QuoteAt(QStringLiteral("IBM"), At(kDay, 16, 0));
        QCOMPARE(CReplyFormat::Line(a.QuoteAt(QStringLiteral("IBM"), At(kDay, 9, 30))),
                 CReplyFormat::Line(b.QuoteAt(QStringLiteral("IBM"), At(kDay, 9, 30))));
    }

    void sourceAnswersEveryTicker() {
        const QDateTime now = At(kDay, 11, 11);
        CSimulatedSource source(1, [now] { return now; });
        CQuoteSource::Lines lines;
        source.Fetch(kTickers, [&lines](const CQuoteSource::Lines& l) { lines = l; });
        QCOMPARE(lines.size(), kTickers.size());
        for (const QString& s : kTickers) {
            CReplyFields f;
            QCOMPARE(CheckReplyLine(lines.value(s), &f), QString());
            QCOMPARE(f.m_strTicker, s);
            QCOMPARE(f.m_strDate, QStringLiteral("3/9/2026"));
            QCOMPARE(f.m_strTime, QStringLiteral("11:11AM"));
        }
    }

    // The simulated market answers as a real one: the symbols no market lists get the unknown line.
    void sourceListsTheUsualShapesOnly_data() {
        QTest::addColumn<QString>("ticker");
        QTest::addColumn<bool>("listed");
        for (const char* s :
             {"IBM", "A", "GOOGL", "BRK.B", "BF-B", "VOD.L", "RY.TO", "^GSPC", "^N225", "0700.HK", "7203.T",
              "EURUSD=X", "CL=F", "AAPL", "AMZN", "DELL", "CSCO", "HPQ", "TXN"})
            QTest::newRow(s) << QString::fromLatin1(s) << true;
        for (const char* s : {"NOSUCH", "ZZZZ", "XXXXX", "TOOLONG", "T0", "S12", "IBM.", "B.", ".B", "^",
                              "-B", "BRK.BBBB", "EUR=X", "0700", "1234567.HK", "A/B", "IBM:US"})
            QTest::newRow(s) << QString::fromLatin1(s) << false;
    }
    void sourceListsTheUsualShapesOnly() {
        QFETCH(QString, ticker);
        QFETCH(bool, listed);
        const QDateTime now = At(kDay, 11, 11);
        CSimulatedSource source(1, [now] { return now; });
        CQuoteSource::Lines lines;
        source.Fetch({ticker}, [&lines](const CQuoteSource::Lines& l) { lines = l; });
        const QByteArray unknown = '"' + ticker.toLatin1() + "\",N/A,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A";
        QCOMPARE(lines.value(ticker) == unknown, !listed);
        if (listed) {
            CReplyFields f;
            QCOMPARE(CheckReplyLine(lines.value(ticker), &f), QString());
            QCOMPARE(f.m_strDate, QStringLiteral("3/9/2026"));
        }
    }
};

QTEST_APPLESS_MAIN(TestSimulatedMarket)
#include "test_simulatedmarket.moc"
