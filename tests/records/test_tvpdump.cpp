#include "docfixtures.h"

#include "tvpdumprun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <csignal>
#include <limits>
#include <sys/resource.h>

using namespace docfixtures;

namespace {

QByteArray nameOfLength(int n) {
    return QByteArray(n, 'n');
}

QByteArray portfolioNamed(const QByteArray& name) {
    ByteBuilder prefix;
    if (name.size() < 255)
        prefix.u8(quint8(name.size()));
    else if (name.size() < 65534)
        prefix.u8(0xFF).u16(quint16(name.size()));
    else
        prefix.u8(0xFF).u16(0xFFFF).i32(qint32(name.size()));
    return withStoredName(prefix.bytes() + name);
}

QByteArray recordWithDoubles(const QList<double>& d) {
    ByteBuilder b;
    b.str("X").f64(d[0]).f64(d[1]).date(7, d[2]).f64(d[3]).f64(d[4]).date(2, d[5]);
    for (int i = 6; i < 16; ++i)
        b.f64(d[i]);
    b.date(0, 0).i32(-5).f64(0).f64(0).date(0, 0).str("").str("").i32(1);
    return b;
}

QByteArray fileWithRecord(const QByteArray& record) {
    return ByteBuilder().raw(version()).u8(0).u8(0).f64(2000).i32(1).raw(record).i32(0);
}

} // namespace

class TestTvpDump : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void dumpAndRestore_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QByteArray>("restored");
        const QByteArray test30 = portfolio("Test", 2000.99);
        QTest::newRow("portfolio Test, 30 bytes") << test30 << test30;
        QTest::newRow("empty account record") << portfolio("", 2000.0) << portfolio("", 2000.0);
        const QByteArray watch =
            ByteBuilder().raw(version()).u8(0).u8(0).f64(2000).i32(1).raw(record("IBM")).i32(0);
        QTest::newRow("stock watch, one entry") << watch << watch;
        for (int n : {254, 255, 65533, 65534}) {
            const QByteArray f = portfolioNamed(nameOfLength(n));
            QTest::addRow("name of %d", n) << f << f;
        }
        const QByteArray wide = withStoredName(QByteArray::fromHex("FFFEFF02A9037800"));
        QTest::newRow("wide name kept wide") << wide << wide;
        // A quote, a backslash, a control character and the euro sign (three bytes in UTF-8),
        // written back narrow: they all fit the narrow code page.
        QTest::newRow("name with escapes") << withStoredName(QByteArray::fromHex("FFFEFF0422005C000100AC20"))
                                           << withStoredName(QByteArray::fromHex("04225C0180"));
        QTest::newRow("wide name that fits, written narrow")
            << withStoredName(QByteArray::fromHex("FFFEFF024F006B00")) << portfolio("Ok", 1);
        QTest::newRow("status 1 rewritten")
            << portfolio("S", 1, {record("A", 1, 5.5)}) << portfolio("S", 1, {record("A")});
        QTest::newRow("status 2 kept") << portfolio("S", 1, {record("A", 0, 0, 2, 9.25)})
                                       << portfolio("S", 1, {record("A", 0, 0, 2, 9.25)});
        QTest::newRow("trailing bytes dropped")
            << portfolio("T", 1, {}, {record("H")}) + "tail" << portfolio("T", 1, {}, {record("H")});
        QTest::newRow("reserved kept")
            << portfolio("R", 1, {}, {}, "abc") << portfolio("R", 1, {}, {}, "abc");
        quint64 payload = 0x7FF0000000000123ull;
        double oddNan;
        std::memcpy(&oddNan, &payload, 8);
        const double inf = std::numeric_limits<double>::infinity();
        const QByteArray doubles = fileWithRecord(
            recordWithDoubles({0.1 + 0.2, 1e-320, -0.0, 1.7976931348623157e308, std::nan(""), inf, -inf,
                               oddNan, 123456789.123456789, 5e-324, 1e22, 9007199254740993.0, -1.5, 2000.99,
                               1.0 / 3.0, 36109.66736111111}));
        QTest::newRow("doubles exact") << doubles << doubles;
        QTest::newRow("empty file") << QByteArray() << QByteArray();
    }
    void dumpAndRestore() {
        QFETCH(QByteArray, file);
        QFETCH(QByteArray, restored);
        const QString in = m_dir.filePath(QStringLiteral("in.tvp"));
        const QString out = m_dir.filePath(QStringLiteral("out.tvp"));
        QVERIFY(writeFile(in, file));
        const Run dump = tvpdump({in});
        QCOMPARE(dump.exitCode, 0);
        QVERIFY(dump.err.isEmpty());
        QVERIFY(QJsonDocument::fromJson(dump.out).isObject());
        const Run back = tvpdump({QStringLiteral("--restore"), out}, dump.out);
        QCOMPARE(back.err, QByteArray());
        QCOMPARE(back.exitCode, 0);
        QCOMPARE(contents(out), restored);
        QCOMPARE(contents(in), file);
    }

    void jsonNamesEveryField() {
        const QString in = m_dir.filePath(QStringLiteral("n.tvp"));
        QVERIFY(
            writeFile(in, portfolio("Test", 2000.99, {record("IBM", 2, 4.5)}, {record("H"), record("I")})));
        const Run dump = tvpdump({in});
        QCOMPARE(dump.exitCode, 0);
        const QJsonObject o = QJsonDocument::fromJson(dump.out).object();
        QCOMPARE(o.keys(), (QStringList{QStringLiteral("cash"), QStringLiteral("history"),
                                        QStringLiteral("holdings"), QStringLiteral("name"),
                                        QStringLiteral("reserved"), QStringLiteral("version")}));
        QCOMPARE(o.value(QStringLiteral("version")).toDouble(), 1.0);
        QCOMPARE(o.value(QStringLiteral("cash")).toDouble(), 2000.99);
        QCOMPARE(o.value(QStringLiteral("name")).toString(), QStringLiteral("Test"));
        QCOMPARE(o.value(QStringLiteral("history")).toArray().size(), 2);
        const QJsonObject r = o.value(QStringLiteral("holdings")).toArray().at(0).toObject();
        QCOMPARE(r.size(), 25);
        QCOMPARE(r.value(QStringLiteral("m_strTicker")).toString(), QStringLiteral("IBM"));
        QCOMPARE(r.value(QStringLiteral("m_dtPurchase")).toObject(),
                 (QJsonObject{{QStringLiteral("status"), 2}, {QStringLiteral("value"), 4.5}}));
        QVERIFY(!r.contains(QStringLiteral("m_strText")));
        // Every stored field by its name, in the stored order.
        const char* const names[] = {
            "m_strTicker",  "m_dShares", "m_dPurchasePrice",  "m_dtPurchase", "m_dCommission",
            "m_dSalePrice", "m_dtSale",  "m_dSaleCommission", "m_dLastTrade", "m_dCost",
            "m_dValue",     "m_dProfit", "m_dChange",         "m_dVolume",    "m_dOpen",
            "m_dHigh",      "m_dLow",    "m_dtLastTrade",     "m_nType",      "m_dHighAlarm",
            "m_dLowAlarm",  "m_dtStart", "m_strComment",      "m_strCompany", "m_bAlarmDisabled"};
        qsizetype at = dump.out.indexOf("\"holdings\"");
        for (const char* name : names) {
            QVERIFY2(r.contains(QLatin1String(name)), name);
            const QByteArray key = QByteArray("\"") + name + "\":";
            const qsizetype next = dump.out.indexOf(key, at);
            QVERIFY2(next > at, name);
            at = next;
        }
    }

    void unreadableFiles_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("message");
        QTest::newRow("one byte short")
            << portfolio("Test", 2000.99).chopped(1) << QStringLiteral("Unexpected file format.");
        QTest::newRow("version 2") << ByteBuilder().f64(2).raw(portfolio("V", 1).mid(8)).bytes()
                                   << QStringLiteral("An unknown error occurred while accessing %1.");
        QTest::newRow("missing") << QByteArray("<missing>") << QStringLiteral("%1 was not found.");
    }
    void unreadableFiles() {
        QFETCH(QByteArray, file);
        QFETCH(QString, message);
        const QString in = m_dir.filePath(QStringLiteral("bad.tvp"));
        QFile::remove(in);
        if (file != "<missing>")
            QVERIFY(writeFile(in, file));
        const Run dump = tvpdump({in});
        QCOMPARE(dump.exitCode, 1);
        QCOMPARE(dump.out, QByteArray());
        QCOMPARE(QString::fromLocal8Bit(dump.err), u"tvpdump: "_qs + message.arg(in) + QLatin1Char('\n'));
    }

    void badJsonChangesNothing_data() {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QByteArray>("message");
        QTest::newRow("not json") << QByteArray("{\"name\": ") << QByteArray("not JSON");
        QTest::newRow("array") << QByteArray("[]") << QByteArray("a JSON object was expected");
        QTest::newRow("unknown field")
            << QByteArray("{\"nmae\": \"x\"}") << QByteArray("nmae: unknown field");
        QTest::newRow("record typo") << QByteArray("{\"holdings\": [{\"m_dShare\": 1}]}")
                                     << QByteArray("holdings[0].m_dShare: unknown field");
        QTest::newRow("wrong kind") << QByteArray("{\"cash\": \"lots\"}")
                                    << QByteArray("cash: a number was expected");
        QTest::newRow("type not whole") << QByteArray("{\"history\": [{\"m_nType\": 1.5}]}")
                                        << QByteArray("history[0].m_nType: a whole number was expected");
        QTest::newRow("date form") << QByteArray("{\"holdings\": [{\"m_dtSale\": 3}]}")
                                   << QByteArray(
                                          "holdings[0].m_dtSale: {\"status\": n, \"value\": x} was expected");
        QTest::newRow("version 2") << QByteArray("{\"version\": 2}")
                                   << QByteArray("version: only version 1 is written");
    }
    void badJsonChangesNothing() {
        QFETCH(QByteArray, json);
        QFETCH(QByteArray, message);
        const QString out = m_dir.filePath(QStringLiteral("keep.tvp"));
        QVERIFY(writeFile(out, portfolio("Keep", 1)));
        const Run r = tvpdump({QStringLiteral("--restore"), out}, json);
        QCOMPARE(r.exitCode, 1);
        const QByteArray expected = QByteArray("tvpdump: ") + message;
        QVERIFY2(r.err.startsWith(expected), r.err.constData());
        QCOMPARE(contents(out), portfolio("Keep", 1));
    }

    void partialJsonTakesDefaults() {
        const QString out = m_dir.filePath(QStringLiteral("min.tvp"));
        const Run r =
            tvpdump({QStringLiteral("--restore"), out},
                    "{\"name\": \"Test\", \"cash\": 2000.99, \"holdings\": [{\"m_strTicker\": \"IBM\"}]}");
        QCOMPARE(r.exitCode, 0);
        QCOMPARE(contents(out), portfolio("Test", 2000.99, {record("IBM")}));
    }

    void restoreUnderAFileSizeLimit() {
        // A limit on the size of files (ulimit -f) fails the write like a full disk:
        // the message, exit code 1 and the old file, not a process killed by SIGXFSZ.
        const QString out = m_dir.filePath(QStringLiteral("limited.tvp"));
        const QByteArray old = portfolio("Old", 1.0);
        QVERIFY(writeFile(out, old));
        QProcess p;
        p.setChildProcessModifier([] {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit low{};
            ::getrlimit(RLIMIT_FSIZE, &low);
            low.rlim_cur = 64;
            ::setrlimit(RLIMIT_FSIZE, &low);
        });
        p.start(QStringLiteral(TVPDUMP_PATH), {QStringLiteral("--restore"), out});
        QVERIFY(p.waitForStarted());
        p.write("{\"name\": \"" + QByteArray(200, 'n') + "\", \"cash\": 5}");
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(p.readAllStandardError(), QByteArray("tvpdump: Destination disk drive is full.\n"));
        QCOMPARE(docfixtures::contents(out), old);
    }

    void dumpToAFullDisk_data() {
        QTest::addColumn<int>("holdings");
        QTest::newRow("within one buffer") << 0;
        // Fails inside the write, where the C library drops what it could not write.
        QTest::newRow("many buffers") << 400;
    }
    void dumpToAFullDisk() {
        QFETCH(int, holdings);
        const QString in = m_dir.filePath(QStringLiteral("full.tvp"));
        QVERIFY(writeFile(in, portfolio("Full", 1, QList<QByteArray>(holdings, record("IBM")))));
        QProcess p;
        p.setStandardOutputFile(QStringLiteral("/dev/full"));
        p.start(QStringLiteral(TVPDUMP_PATH), {in});
        QVERIFY(p.waitForFinished(60000));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(p.readAllStandardError(), QByteArray("tvpdump: cannot write: No space left on device\n"));
    }

    void usage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("restore without a file") << QStringList{QStringLiteral("--restore")};
        QTest::newRow("restore of two files")
            << QStringList{QStringLiteral("--restore"), QStringLiteral("a"), QStringLiteral("b")};
        QTest::newRow("two files") << QStringList{QStringLiteral("a.tvp"), QStringLiteral("b.tvp")};
        QTest::newRow("import without a portfolio")
            << QStringList{QStringLiteral("--import-csv"), QStringLiteral("in.csv")};
    }
    void usage() {
        // A wrong command line: the short use on standard error, nothing on standard output.
        QFETCH(QStringList, args);
        const Run r = tvpdump(args);
        QCOMPARE(r.exitCode, 2);
        QCOMPARE(r.out, QByteArray());
        QVERIFY2(r.err.startsWith("Usage: tvpdump FILE\n"), r.err.constData());
        QVERIFY2(r.err.endsWith("Try 'tvpdump --help' for more.\n"), r.err.constData());
    }
};

QTEST_GUILESS_MAIN(TestTvpDump)
#include "test_tvpdump.moc"
