// tvpdump --import-csv as a process: the summary it prints, its exit status, the
// portfolio file it leaves (read back as JSON by tvpdump itself) and --map.

#include "tvpdumprun.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/resource.h>

using namespace Qt::StringLiterals;

namespace {

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

} // namespace

class TestImportCsvCommand : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString Write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        return path;
    }
    // A portfolio "Cli" with 500 in cash and no holdings, made by tvpdump --restore.
    QString NewPortfolio() {
        const QString path = m_dir.filePath(u"cli.tvp"_s);
        QFile::remove(path);
        const Run r =
            tvpdump({u"--restore"_s, path}, R"({"name":"Cli","cash":500,"holdings":[],"history":[]})");
        if (r.exitCode != 0)
            qFatal("restore failed: %s", r.err.constData());
        return path;
    }

private slots:
    void import_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("out");
        QTest::addColumn<double>("cash");
        QTest::addColumn<QStringList>("holdings"); // ticker x shares

        QTest::newRow("canonical header")
            << "Date,Type,Symbol,Quantity,Price,Commission,Amount,Company,Comment\n"
               "2024-01-02,Purchase,IBM,3,100,5,,IBM Corp,first\n"
               "2024-01-03,Dividend,IBM,,,,2.50,,\n"_ba
            << QStringList{} << 0 << "Booked 2 of 2 rows:\n  1 purchase\n  1 dividend\n"_ba << 197.5
            << QStringList{u"IBM x 3 on 2024-01-02"_s};
        QTest::newRow("own headers mapped by name and by number")
            << "When;Ticker Code;Units;Cost;Kind\n15.03.2024;SAP;2;100,5;Buy\n"_ba
            << QStringList{u"--map"_s, u"date=When"_s,  u"--map"_s, u"Symbol=2"_s,
                           u"--map"_s, u"Price=Cost"_s, u"--map"_s, u"Type=kind"_s}
            << 0 << "Booked 1 of 1 rows:\n  1 purchase\n"_ba << 299.0
            << QStringList{u"SAP x 2 on 2024-03-15"_s};
        QTest::newRow("forms given against the guess")
            << "Date,Symbol,Quantity,Price\n01/02/2024,IBM,1,\"2,5\"\n"_ba
            << QStringList{u"--decimal"_s, u"comma"_s, u"--date"_s, u"european"_s} << 0
            << "Booked 1 of 1 rows:\n  1 purchase\n"_ba << 497.5 << QStringList{u"IBM x 1 on 2024-02-01"_s};
        QTest::newRow("UK dates that read both ways, --date given")
            << "Date,Symbol,Quantity,Price\n01/03/2024,IBM,1,10\n02/04/2024,IBM,1,10\n"_ba
            << QStringList{u"--date"_s, u"european"_s} << 0 << "Booked 2 of 2 rows:\n  2 purchases\n"_ba
            << 480.0 << QStringList{u"IBM x 1 on 2024-03-01"_s, u"IBM x 1 on 2024-04-02"_s};
        QTest::newRow("a type value mapped")
            << "Datum;Typ;Ticker;St\xc3\xbc"
               "ck;Kurs\n01.02.2024;Sparplan;SAP;2;100,00\n"_ba
            << QStringList{u"--type-map"_s, u"Sparplan=Purchase"_s} << 0
            << "Booked 1 of 1 rows:\n  1 purchase\n"_ba << 300.0 << QStringList{u"SAP x 2 on 2024-02-01"_s};
        QTest::newRow("another currency left out")
            << "Date,Symbol,Quantity,Price,Currency\n2024-01-02,IBM,1,10,USD\n2024-01-02,BARC,1,0.70,GBP\n"_ba
            << QStringList{u"--currency"_s, u"usd"_s} << 0
            << "Booked 1 of 2 rows:\n  1 purchase\nLeft out 1 row:\n"
               "  Line 3: the row is in GBP, not in the portfolio's currency USD\n"_ba
            << 490.0 << QStringList{u"IBM x 1 on 2024-01-02"_s};
        QTest::newRow("two columns mapped to the commission")
            << "Date,Symbol,Quantity,Price,Charge A,Charge B\n2024-01-02,IBM,1,10,1.00,2.00\n"_ba
            << QStringList{u"--map"_s, u"Commission=Charge A"_s, u"--map"_s, u"Commission=Charge B"_s} << 0
            << "Booked 1 of 1 rows:\n  1 purchase\n"_ba << 487.0 << QStringList{u"IBM x 1 on 2024-01-02"_s};
        QTest::newRow("lines ended by CR alone")
            << "Date,Symbol,Quantity,Price\r2024-01-02,IBM,1,10\r2024-01-03,IBM,2,10\r"_ba << QStringList{}
            << 0 << "Booked 2 of 2 rows:\n  2 purchases\n"_ba << 470.0
            << QStringList{u"IBM x 1 on 2024-01-02"_s, u"IBM x 2 on 2024-01-03"_s};
        QTest::newRow("nothing booked")
            << "Date,Type,Symbol,Quantity,Price\n2024-01-02,Sell,IBM,1,1\n"_ba << QStringList{} << 1
            << "Nothing was booked: none of the 1 rows could be.\nLeft out 1 row:\n"
               "  Line 2: no shares of IBM held to sell\n"_ba
            << 500.0 << QStringList{};
    }
    void import() {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, out);
        QFETCH(double, cash);
        QFETCH(QStringList, holdings);
        const QString portfolio = NewPortfolio();
        const QByteArray before = Contents(portfolio);
        const Run r = tvpdump(QStringList{u"--import-csv"_s, Write(u"in.csv"_s, csv), portfolio} + options);
        QCOMPARE(r.err, QByteArray());
        QCOMPARE(r.out, out);
        QCOMPARE(r.exitCode, exitCode);
        if (exitCode != 0)
            QCOMPARE(Contents(portfolio), before);
        const Run dump = tvpdump({portfolio});
        QCOMPARE(dump.exitCode, 0);
        const QJsonObject doc = QJsonDocument::fromJson(dump.out).object();
        QCOMPARE(doc.value(u"cash"_s).toDouble(), cash);
        QStringList got;
        for (const QJsonValue& h : doc.value(u"holdings"_s).toArray())
            got << u"%1 x %2 on %3"_s.arg(h[u"m_strTicker"_s].toString())
                       .arg(h[u"m_dShares"_s].toDouble())
                       .arg(QDate(1899, 12, 30)
                                .addDays(qint64(h[u"m_dtPurchase"_s][u"value"_s].toDouble()))
                                .toString(Qt::ISODate));
        QCOMPARE(got, holdings);
    }

    void badUse_data() {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("unknown role")
            << QStringList{u"--map"_s, u"Colour=Symbol"_s}
            << "tvpdump: --map wants ROLE=COLUMN with a role of Date, Type, Symbol, "
               "Quantity, Price, Commission, Amount, Company, Comment, Tax, Currency, Sale Date, Profit: Colour=Symbol\n"_ba;
        QTest::newRow("no such column")
            << QStringList{u"--map"_s, u"Date=When"_s} << "tvpdump: the file has no column When\n"_ba;
        QTest::newRow("bad form") << QStringList{u"--date"_s, u"lunar"_s}
                                  << "tvpdump: unknown option or value: --date lunar\n"_ba;
    }
    void badUse() {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, err);
        const QString portfolio = NewPortfolio();
        const QByteArray before = Contents(portfolio);
        const Run r = tvpdump(QStringList{u"--import-csv"_s,
                                          Write(u"in.csv"_s, "Symbol,Quantity,Price\nIBM,1,1\n"), portfolio} +
                              options);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.err, err);
        QCOMPARE(Contents(portfolio), before);
    }

    void refusedFiles_data() {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QByteArray>("err");
        QTest::newRow("UK dates that read both ways")
            << "Date,Symbol,Quantity,Price\n01/03/2024,IBM,1,10\n02/04/2024,IBM,1,10\n"_ba << QStringList{}
            << 2
            << "tvpdump: the dates read both as US (MM/DD/YYYY) and as European (DD.MM.YYYY) dates: say "
               "which "
               "with --date us or --date european\n"_ba;
        QTest::newRow("a quote never closed")
            << "Date,Symbol,Quantity,Price,Comment\n2024-01-02,IBM,1,10,\"open\n2024-01-03,IBM,1,10,\n"_ba
            << QStringList{} << 1
            << "tvpdump: nothing was imported: the quote that opens on line 2 is never closed\n"_ba;
        QTest::newRow("a type mapped to no type") << "Symbol,Quantity,Price\nIBM,1,1\n"_ba
                                                  << QStringList{u"--type-map"_s, u"Sparplan=Savings"_s} << 2
                                                  << "tvpdump: --type-map wants VALUE=TYPE with a type of "
                                                     "Purchase, Sale, Split, Dividend, Interest, "
                                                     "Other: Sparplan=Savings\n"_ba;
    }
    void refusedFiles() {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, options);
        QFETCH(int, exitCode);
        QFETCH(QByteArray, err);
        const QString portfolio = NewPortfolio();
        const QByteArray before = Contents(portfolio);
        const Run r = tvpdump(QStringList{u"--import-csv"_s, Write(u"in.csv"_s, csv), portfolio} + options);
        QCOMPARE(r.err, err);
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(r.exitCode, exitCode);
        QCOMPARE(Contents(portfolio), before);
    }

    void theSameFileTwiceBooksOnce() {
        const QString portfolio = NewPortfolio();
        const QString csv = Write(u"in.csv"_s, "Date,Type,Symbol,Quantity,Price\n2024-01-02,Buy,IBM,2,10\n"
                                               "2024-01-03,Buy,IBM,1,10\n"_ba);
        QCOMPARE(tvpdump({u"--import-csv"_s, csv, portfolio}).exitCode, 0);
        const QByteArray before = Contents(portfolio);
        const Run again = tvpdump({u"--import-csv"_s, csv, portfolio});
        QCOMPARE(again.out,
                 "Nothing was booked: none of the 2 rows could be.\nLeft out 2 rows already booked.\n"_ba);
        QCOMPARE(again.exitCode, 1);
        QCOMPARE(Contents(portfolio), before);
    }

    void aFileTooLargeForTheMemoryChangesNothing() {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the address sanitizer reserves more address space than the limit this test sets");
#else
        const QString portfolio = NewPortfolio();
        const QByteArray before = Contents(portfolio);
        QByteArray csv = "Date,Type,Symbol,Quantity,Price,Commission\n";
        for (int i = 0; i < 200000; ++i)
            csv += "2024-01-" + QByteArray::number(10 + i % 18) + ",Buy,T" + QByteArray::number(i % 1000) +
                   ",10,21.50,4.95\n";
        QProcess p;
        // 300 MB of address space: enough to start, not to book 200,000 rows.
        p.setChildProcessModifier([] {
            const rlimit limit{300000 * 1024, 300000 * 1024};
            setrlimit(RLIMIT_AS, &limit);
        });
        p.start(QStringLiteral(TVPDUMP_PATH), {u"--import-csv"_s, Write(u"big.csv"_s, csv), portfolio});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(
            p.readAllStandardError(),
            "tvpdump: nothing was imported: the file is too large to import with the memory this computer "
            "has.\n"_ba);
        QCOMPARE(Contents(portfolio), before);
#endif
    }

    // Another running program holds the portfolio: nothing is written under its lock.
    void heldByAnotherProgram() {
        const QString portfolio = NewPortfolio();
        const QByteArray before = Contents(portfolio);
        QProcess holder;
        holder.start(u"sleep"_s, {u"60"_s});
        QVERIFY(holder.waitForStarted());
        const qint64 pid = holder.processId();
        const QString lockPath = m_dir.filePath(u".cli.tvp.lock"_s);
        const QByteArray lock =
            QByteArray::number(pid) + "\nsleep\n" + QSysInfo::machineHostName().toUtf8() + '\n';
        Write(u".cli.tvp.lock"_s, lock);
        const Run r =
            tvpdump({u"--import-csv"_s,
                     Write(u"in.csv"_s, "Date,Symbol,Quantity,Price\n2024-01-02,IBM,1,1\n"), portfolio});
        holder.kill();
        holder.waitForFinished();
        QCOMPARE(r.exitCode, 1);
        QCOMPARE(r.err, "tvpdump: nothing was imported: " + QFile::encodeName(portfolio) +
                            " is in use by sleep (process " + QByteArray::number(pid) + " on " +
                            QSysInfo::machineHostName().toUtf8() + ")\n");
        QCOMPARE(r.out, QByteArray());
        QCOMPARE(Contents(portfolio), before);
        QCOMPARE(Contents(lockPath), lock);
        QFile::remove(lockPath);
    }
    // Its own lock is held while it books and gone when it is done.
    void leavesNoLock() {
        const QString portfolio = NewPortfolio();
        const Run r =
            tvpdump({u"--import-csv"_s,
                     Write(u"in.csv"_s, "Date,Symbol,Quantity,Price\n2024-01-02,IBM,1,1\n"), portfolio});
        QCOMPARE(r.exitCode, 0);
        QVERIFY(!QFile::exists(m_dir.filePath(u".cli.tvp.lock"_s)));
    }

    void missingFiles() {
        const Run r =
            tvpdump({u"--import-csv"_s, m_dir.filePath(u"none.csv"_s), m_dir.filePath(u"none.tvp"_s)});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.err.startsWith(
                     QByteArray("tvpdump: cannot read " + QFile::encodeName(m_dir.filePath(u"none.csv"_s)))),
                 r.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestImportCsvCommand)
#include "test_importcsvcommand.moc"
