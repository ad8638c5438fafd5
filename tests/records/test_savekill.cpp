// A save killed at any moment leaves the portfolio file whole: either the old
// contents or the new. The test re-runs its own binary as a child that saves two
// large portfolios in turn, kills it with SIGKILL at random moments and reads the file.

#include "docfixtures.h"
#include "tavineldoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace {

constexpr int kHoldings = 10000;

// Portfolio A or B: different names, counts and tickers, so that any mix shows.
void fillPortfolio(CUserObj& u, bool second) {
    u.m_strName = second ? QStringLiteral("Second") : QStringLiteral("First");
    u.m_holdings.RemoveAll();
    u.m_history.RemoveAll();
    const int n = second ? kHoldings + 777 : kHoldings;
    for (int i = 0; i < n; ++i) {
        CTickerObj* r = u.m_holdings.AddNew();
        r->m_strTicker = (second ? QStringLiteral("B%1") : QStringLiteral("A%1")).arg(i);
        r->m_dShares = i;
        r->m_strComment = QStringLiteral("comment for the holding");
        CTickerObj* h = u.m_history.AddNew();
        h->CopyFrom(*r);
    }
}

QByteArray portfolioBytes(bool second) {
    CTavinelDoc doc;
    doc.OnNewDocument();
    fillPortfolio(*doc.m_pUserObj, second);
    return doc.StoreToBytes();
}

// The child: saves B, A, B, ... to path until it is killed, a line after each save.
int saveLoop(const QString& path) {
    CTavinelDoc a;
    CTavinelDoc b;
    for (CTavinelDoc* d : {&a, &b}) {
        d->OnNewDocument();
        d->SetPathName(path);
        fillPortfolio(*d->m_pUserObj, d == &b);
    }
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    for (;;) {
        for (CTavinelDoc* d : {&b, &a}) {
            d->SaveToFile();
            std::fputs("saved\n", stdout);
            std::fflush(stdout);
        }
    }
}

QByteArray readLine(QProcess& child) {
    while (!child.canReadLine()) {
        if (!child.waitForReadyRead(60000))
            return QByteArray();
    }
    return child.readLine().trimmed();
}

} // namespace

class TestSaveKill : public QObject {
    Q_OBJECT
private slots:
    void killedSaveLeavesOldOrNew() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Big.tvp"));
        const QByteArray first = portfolioBytes(false);
        const QByteArray second = portfolioBytes(true);
        QVERIFY(first.size() > 2 << 20);
        QVERIFY(docfixtures::writeFile(path, first));

        int sawFirst = 0;
        int sawSecond = 0;
        for (int i = 0; i < 30; ++i) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-loop"), path});
            QVERIFY(child.waitForStarted());
            QVERIFY(readLine(child) == "ready");
            // The first save shows how long one takes; the kill falls within the next two.
            QElapsedTimer timer;
            timer.start();
            QVERIFY(readLine(child) == "saved");
            const qint64 saveTime = std::max<qint64>(timer.elapsed(), 2);
            QThread::msleep(QRandomGenerator::global()->bounded(2 * saveTime));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(30000));
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            const QByteArray now = docfixtures::contents(path);
            QVERIFY2(now == first || now == second,
                     qPrintable(QStringLiteral("round %1: %2 bytes").arg(i).arg(now.size())));
            (now == first ? sawFirst : sawSecond)++;
        }
        qInfo("old file %d times, new file %d times", sawFirst, sawSecond);
        // Both show up, so the kills did land while a save was going on.
        QVERIFY(sawFirst > 0);
        QVERIFY(sawSecond > 0);
        CTavinelDoc doc;
        QVERIFY(doc.OnOpenDocument(path));
        QVERIFY(doc.m_pUserObj->m_holdings.GetCount() == kHoldings ||
                doc.m_pUserObj->m_holdings.GetCount() == kHoldings + 777);
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && qstrcmp(argv[1], "--save-loop") == 0)
        return saveLoop(QString::fromLocal8Bit(argv[2]));
    QCoreApplication app(argc, argv);
    TestSaveKill test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_savekill.moc"
