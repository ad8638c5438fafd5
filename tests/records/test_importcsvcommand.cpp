// tvpdump --import-csv as a process: the summary it prints, its exit status, the
// portfolio file it leaves (read back as JSON by tvpdump itself) and --map.

#include "tvpdumprun.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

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
            << QStringList{u"IBM x 3"_s};
        QTest::newRow("own headers mapped by name and by number")
            << "When;Ticker Code;Units;Cost;Kind\n15.03.2024;SAP;2;100,5;Buy\n"_ba
            << QStringList{u"--map"_s, u"date=When"_s,  u"--map"_s, u"Symbol=2"_s,
                           u"--map"_s, u"Price=Cost"_s, u"--map"_s, u"Type=kind"_s}
            << 0 << "Booked 1 of 1 rows:\n  1 purchase\n"_ba << 299.0 << QStringList{u"SAP x 2"_s};
        QTest::newRow("forms given against the guess")
            << "Date,Symbol,Quantity,Price\n01/02/2024,IBM,1,\"2,5\"\n"_ba
            << QStringList{u"--decimal"_s, u"comma"_s, u"--date"_s, u"european"_s} << 0
            << "Booked 1 of 1 rows:\n  1 purchase\n"_ba << 497.5 << QStringList{u"IBM x 1"_s};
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
            got << u"%1 x %2"_s.arg(h[u"m_strTicker"_s].toString()).arg(h[u"m_dShares"_s].toDouble());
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
