#include "recorded.h"
#include "replaysource.h"
#include "replyline.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

CQuoteSource::Lines FetchFrom(CReplaySource& source, const QStringList& symbols) {
    CQuoteSource::Lines lines;
    source.Fetch(symbols, [&lines](const CQuoteSource::Lines& l) { lines = l; });
    return lines;
}

} // namespace

class TestReplaySource : public QObject {
    Q_OBJECT
private slots:
    void servesTheLinesAsWritten() {
        CReplaySource source;
        QString strError;
        QVERIFY(source.LoadText(Recorded("replay.csv"), QStringLiteral("replay.csv"), &strError));
        const CQuoteSource::Lines lines =
            FetchFrom(source, {QStringLiteral("MSFT"), QStringLiteral("VOD.L"), QStringLiteral("NOSUCH")});
        QCOMPARE(lines.size(), 2);
        QCOMPARE(lines.value(QStringLiteral("MSFT")),
                 QByteArray("\"MSFT\",120.10,\"11/10/1998\",\"4:00PM\",-1.20,121.00,122.50,119.75,22334455"));
        QCOMPARE(CheckReplyLine(lines.value(QStringLiteral("VOD.L")), nullptr), QString());
    }

    void framesTakeTurns() {
        CReplaySource source;
        QString strError;
        QVERIFY(source.LoadText(Recorded("replay.csv"), QStringLiteral("replay.csv"), &strError));
        QStringList prices;
        for (int i = 0; i < 3; ++i) {
            CReplyFields f;
            QCOMPARE(
                CheckReplyLine(FetchFrom(source, {QStringLiteral("IBM")}).value(QStringLiteral("IBM")), &f),
                QString());
            prices += f.m_strLast;
        }
        QCOMPARE(prices,
                 (QStringList{QStringLiteral("43.85"), QStringLiteral("44.10"), QStringLiteral("43.85")}));
    }

    void windowsLineEndsAndLowerCase() {
        CReplaySource source;
        QString strError;
        QVERIFY(source.LoadText("\"ibm\",1.00,\"1/2/2026\",\"9:30AM\",0.00,1.00,1.00,1.00,10\r\n",
                                QStringLiteral("x"), &strError));
        QCOMPARE(FetchFrom(source, {QStringLiteral("IBM")}).value(QStringLiteral("IBM")),
                 QByteArray("\"ibm\",1.00,\"1/2/2026\",\"9:30AM\",0.00,1.00,1.00,1.00,10"));
    }

    void badFiles_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        QTest::newRow("empty") << QByteArray() << QStringLiteral("f.csv holds no quote lines");
        QTest::newRow("only comments")
            << QByteArray("# nothing\n\n") << QStringLiteral("f.csv holds no quote lines");
        QTest::newRow("no ticker") << QByteArray("\"IBM\",1\n,2,3\n")
                                   << QStringLiteral("f.csv, line 2: the first field is not a ticker");
        QTest::newRow("binary") << QByteArray("\"IBM\",1\0\n", 9)
                                << QStringLiteral("f.csv, line 1: not text");
    }
    void badFiles() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        CReplaySource source;
        QString strError;
        QVERIFY(source.LoadText("\"OLD\",1\n", QStringLiteral("old"), &strError));
        QVERIFY(!source.LoadText(text, QStringLiteral("f.csv"), &strError));
        QCOMPARE(strError, error);
        QVERIFY(FetchFrom(source, {QStringLiteral("OLD")}).contains(QStringLiteral("OLD"))); // unchanged
    }

    void missingFile() {
        QTemporaryDir dir;
        CReplaySource source;
        QString strError;
        QVERIFY(!source.Load(dir.filePath(QStringLiteral("none.csv")), &strError));
        QVERIFY(
            strError.startsWith(QStringLiteral("cannot read ") + dir.filePath(QStringLiteral("none.csv"))));
    }
};

QTEST_APPLESS_MAIN(TestReplaySource)
#include "test_replaysource.moc"
