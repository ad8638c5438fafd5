#include "replyformat.h"
#include "replyline.h"

#include <QTest>

class TestReplyFormat : public QObject {
    Q_OBJECT
private slots:
    void knownQuoteLine() {
        CQuote q;
        q.m_strTicker = QStringLiteral("IBM");
        q.m_dLast = 43.85;
        q.m_date = QDate(1998, 11, 10);
        q.m_time = QTime(16, 1);
        q.m_dChange = 0.5;
        q.m_dOpen = 43.25;
        q.m_dHigh = 44.0;
        q.m_dLow = 43.0;
        q.m_nVolume = 1234567;
        const QByteArray line = CReplyFormat::Line(q);
        QCOMPARE(line, QByteArray("\"IBM\",43.85,\"11/10/1998\",\"4:01PM\",+0.50,43.25,44.00,43.00,1234567"));
        CReplyFields f;
        QCOMPARE(CheckReplyLine(line, &f), QString());
        QVERIFY(!f.m_bUnknown);
    }

    void missingValuesAreNA() {
        CQuote q;
        q.m_strTicker = QStringLiteral("X");
        q.m_dLast = 1.5;
        QCOMPARE(CReplyFormat::Line(q), QByteArray("\"X\",1.50,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A"));
        q.m_dLast.reset();
        QCOMPARE(CReplyFormat::Line(q), CReplyFormat::UnknownLine(QStringLiteral("X")));
    }

    void unknownLine() {
        const QByteArray line = CReplyFormat::UnknownLine(QStringLiteral("NOSUCH"));
        QCOMPARE(line, QByteArray("\"NOSUCH\",N/A,\"N/A\",\"N/A\",N/A,N/A,N/A,N/A,N/A"));
        CReplyFields f;
        QCOMPARE(CheckReplyLine(line, &f), QString());
        QVERIFY(f.m_bUnknown);
        QCOMPARE(f.m_strTicker, QStringLiteral("NOSUCH"));
    }

    // Whatever a client asks, its ticker cannot add a field or a line to the reply.
    void tickerCannotBreakTheLine_data() {
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QByteArray>("quoted");
        QTest::newRow("quote and comma") << QStringLiteral("A\",\"B") << QByteArray("\"AB\"");
        QTest::newRow("line break") << QStringLiteral("IBM\r\n\"X\",1") << QByteArray("\"IBMX1\"");
        QTest::newRow("non-ASCII") << QStringLiteral("SIEM\u00c9NS") << QByteArray("\"SIEMNS\"");
        QTest::newRow("long") << QString(40, u'A') << QByteArray('"' + QByteArray(32, 'A') + '"');
        QTest::newRow("exactly 32") << QString(32, u'B') << QByteArray('"' + QByteArray(32, 'B') + '"');
        QTest::newRow("33") << QString(33, u'C') << QByteArray('"' + QByteArray(32, 'C') + '"');
        QTest::newRow("index and suffix") << QStringLiteral("^GSPC") << QByteArray("\"^GSPC\"");
    }
    void tickerCannotBreakTheLine() {
        QFETCH(QString, asked);
        QFETCH(QByteArray, quoted);
        const QByteArray line = CReplyFormat::UnknownLine(asked);
        QVERIFY(line.startsWith(QByteArray(quoted + ',')));
        QCOMPARE(line.count(','), 8);
        QVERIFY(!line.contains('\n') && !line.contains('\r'));
    }

    void prices_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QByteArray>("price");
        QTest::addColumn<QByteArray>("change");
        QTest::newRow("whole") << 44.0 << QByteArray("44.00") << QByteArray("+44.00");
        QTest::newRow("cents") << 43.85 << QByteArray("43.85") << QByteArray("+43.85");
        QTest::newRow("float noise") << 243.10000610351562 << QByteArray("243.10") << QByteArray("+243.10");
        QTest::newRow("currency rate") << 1.0834 << QByteArray("1.0834") << QByteArray("+1.0834");
        QTest::newRow("negative") << -0.5 << QByteArray("-0.50") << QByteArray("-0.50");
        QTest::newRow("zero") << 0.0 << QByteArray("0.00") << QByteArray("0.00");
        QTest::newRow("rounds to zero") << -0.00001 << QByteArray("-0.00") << QByteArray("0.00");
        QTest::newRow("difference noise") << (243.1 - 241.7) << QByteArray("1.40") << QByteArray("+1.40");
    }
    void prices() {
        QFETCH(double, value);
        QFETCH(QByteArray, price);
        QFETCH(QByteArray, change);
        if (value >= 0)
            QCOMPARE(CReplyFormat::Price(value), price);
        QCOMPARE(CReplyFormat::Change(value), change);
    }

    void timesAndDates_data() {
        QTest::addColumn<QTime>("time");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("midnight") << QTime(0, 5) << QByteArray("12:05AM");
        QTest::newRow("morning") << QTime(9, 30, 59) << QByteArray("9:30AM");
        QTest::newRow("noon") << QTime(12, 0) << QByteArray("12:00PM");
        QTest::newRow("close") << QTime(16, 1) << QByteArray("4:01PM");
        QTest::newRow("late") << QTime(23, 59) << QByteArray("11:59PM");
        QTest::newRow("none") << QTime() << QByteArray("N/A");
    }
    void timesAndDates() {
        QFETCH(QTime, time);
        QFETCH(QByteArray, text);
        QCOMPARE(CReplyFormat::Time(time), text);
        QCOMPARE(CReplyFormat::Date(QDate(2026, 1, 2)), QByteArray("1/2/2026"));
        QCOMPARE(CReplyFormat::Date(QDate(2026, 12, 31)), QByteArray("12/31/2026"));
        QCOMPARE(CReplyFormat::Date(QDate()), QByteArray("N/A"));
    }
};

QTEST_APPLESS_MAIN(TestReplyFormat)
#include "test_replyformat.moc"
