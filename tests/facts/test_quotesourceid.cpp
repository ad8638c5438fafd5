// The name a gateway gives its source: read from the header as written, and the price cache's folder
// of each, one apart from every other.
#include "historycache.h"
#include "quotesourceid.h"
#include "quotesources.h"

#include <QCryptographicHash>
#include <QStandardPaths>
#include <QTest>

// Checks the source catalogue and the header that names a source, from its text to what is drawn
// from it. CQuoteSourceId::Parse splits a header into a name and parameters; the parsed id then
// describes itself, tells whether it serves the source chosen in the settings, writes itself back
// as a header and decides the folder of the price cache. The catalogue rows give the labels, the
// sources that can be started and the one that needs a key.
class TestQuoteSourceId : public QObject {
    Q_OBJECT

private slots:
    // The catalogue as the settings, the launcher and the notes read it.
    void catalogue_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("described");
        QTest::addColumn<bool>("startable");
        QTest::addColumn<bool>("key");
        // The label and the description differ for the simulated market and the replayed file, and
        // are the same for the other two.
        QTest::newRow("simulate") << QStringLiteral("simulate") << QStringLiteral("Simulated market")
                                  << QStringLiteral("the simulated market") << true << false;
        QTest::newRow("yahoo") << QStringLiteral("yahoo") << QStringLiteral("Yahoo Finance")
                               << QStringLiteral("Yahoo Finance") << true << false;
        // The one source in the table that needs a key.
        QTest::newRow("twelvedata") << QStringLiteral("twelvedata") << QStringLiteral("Twelve Data")
                                    << QStringLiteral("Twelve Data") << true << true;
        // Known to the catalogue, yet not startable.
        QTest::newRow("replay") << QStringLiteral("replay") << QStringLiteral("Replayed file")
                                << QStringLiteral("a replayed file") << false << false;
    }
    void catalogue() {
        QFETCH(QString, name);
        QFETCH(QString, label);
        QFETCH(QString, described);
        QFETCH(bool, startable);
        QFETCH(bool, key);
        const QuoteSourceRow* row = QuoteSources::Find(name);
        // An unknown name gives null, so this must hold before the row is read below.
        QVERIFY(row);
        QCOMPARE(QString::fromUtf16(row->label), label);
        QCOMPARE(CQuoteSourceId(name).Describe(), described);
        QCOMPARE(QuoteSources::IsStartable(name), startable);
        QCOMPARE(row->needsKey, key);
        // From the name to the row, to its kind and back to the same name.
        QCOMPARE(QuoteSources::Name(row->kind), name);
    }
    void unknownSources() {
        // Names are matched with their case: "Yahoo" is not "yahoo".
        QVERIFY(!QuoteSources::Find(u"Yahoo"));
        QVERIFY(!QuoteSources::IsStartable(u""));
        QVERIFY(!QuoteSources::IsStartable(u"stooq"));
        // A source outside the catalogue is described by its bare name.
        QCOMPARE(CQuoteSourceId(QStringLiteral("stooq")).Describe(), QStringLiteral("stooq"));
        // The list follows the order of the catalogue, with "and" before the last name, so a new
        // source changes this text.
        QCOMPARE(QuoteSources::NameList(), QStringLiteral("simulate, yahoo, twelvedata and replay"));
    }

    void readsWhatIsWritten_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("live") << QByteArray("yahoo") << QStringLiteral("yahoo") << QString() << QString();
        QTest::newRow("seed") << QByteArray("simulate; seed=42") << QStringLiteral("simulate")
                              << QStringLiteral("seed") << QStringLiteral("42");
        // The %20 in the value is decoded to a blank.
        QTest::newRow("file with blanks")
            << QByteArray("replay; file=/tmp/my%20quotes.csv") << QStringLiteral("replay")
            << QStringLiteral("file") << QStringLiteral("/tmp/my quotes.csv");
        QTest::newRow("empty") << QByteArray() << QString() << QString() << QString();
        // A header that is no name, such as a piece of HTML, gives an empty name rather than an
        // error.
        QTest::newRow("not a name") << QByteArray("<html>") << QString() << QString() << QString();
        // One malformed part voids the whole header: the name is empty too, although "simulate"
        // alone would be valid.
        QTest::newRow("a part without =")
            << QByteArray("simulate; seed") << QString() << QString() << QString();
    }
    void readsWhatIsWritten() {
        QFETCH(QByteArray, header);
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const CQuoteSourceId id = CQuoteSourceId::Parse(header);
        QCOMPARE(id.Name(), name);
        // Rows without a parameter leave the key empty and have nothing to look up.
        if (!key.isEmpty())
            QCOMPARE(id.Param(key), value);
        // Writing the id out and parsing it again must give an equal one. The row with the blank
        // in its file name shows that ToHeader escapes what Parse decodes.
        if (!name.isEmpty())
            QCOMPARE(CQuoteSourceId::Parse(id.ToHeader()), id);
    }

    void servesTheSettingsSource() {
        // Only the name decides; the seed plays no part.
        QVERIFY(CQuoteSourceId::Parse("simulate; seed=42").Serves(QStringLiteral("simulate")));
        QVERIFY(!CQuoteSourceId::Parse("simulate; seed=1").Serves(QStringLiteral("yahoo")));
        QVERIFY(!CQuoteSourceId::Parse("yahoo").Serves(QStringLiteral("twelvedata")));
        // An id that names no source does not match the one in the settings.
        QVERIFY(!CQuoteSourceId().Serves(QStringLiteral("yahoo")));
        QVERIFY(CQuoteSourceId::Parse("simulate; seed=3").IsSimulated());
        // Replayed prices do not count as simulated.
        QVERIFY(!CQuoteSourceId::Parse("replay; file=/x.csv").IsSimulated());
    }

    // One folder per source the gateway names, whatever its address; the address only when it names none.
    void cacheFolderPerSource_data() {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("folder");
        // The separators turn into hyphens: "simulate; seed=1" becomes "simulate-seed-1".
        QTest::newRow("simulated market")
            << QByteArray("simulate; seed=1") << QStringLiteral("http://127.0.0.1:8701")
            << QStringLiteral("simulate-seed-1");
        // Only the port differs from the row above, and the folder must stay the same, so cached
        // prices are found again after the gateway moves.
        QTest::newRow("same market, another port")
            << QByteArray("simulate; seed=1") << QStringLiteral("http://127.0.0.1:40123")
            << QStringLiteral("simulate-seed-1");
        // Another seed is another market, whose prices must not mix with those of the first.
        QTest::newRow("another seed")
            << QByteArray("simulate; seed=2") << QStringLiteral("http://127.0.0.1:8701")
            << QStringLiteral("simulate-seed-2");
        QTest::newRow("live source") << QByteArray("yahoo") << QStringLiteral("http://127.0.0.1:8701")
                                     << QStringLiteral("yahoo");
        // A path holds slashes and cannot be a folder name, so the first 16 hex digits of its
        // SHA-256 stand in for it. The path text is hashed, not the contents of the file.
        QTest::newRow("replayed file")
            << QByteArray("replay; file=/data/a.csv") << QStringLiteral("http://127.0.0.1:8701")
            << QStringLiteral("replay-file-") +
                   QString::fromLatin1(
                       QCryptographicHash::hash("/data/a.csv", QCryptographicHash::Sha256).toHex().left(16));
        QTest::newRow("names none") << QByteArray() << QStringLiteral("http://127.0.0.1:9000")
                                    << QStringLiteral("127.0.0.1_9000");
    }
    void cacheFolderPerSource() {
        QFETCH(QByteArray, header);
        QFETCH(QString, server);
        QFETCH(QString, folder);
        // Comes before either side of the comparison asks for the cache location, which would
        // otherwise be the user's own.
        QStandardPaths::setTestModeEnabled(true);
        QCOMPARE(CHistoryCache::FolderFor(CQuoteSourceId::Parse(header), QUrl(server)),
                 QStandardPaths::writableLocation(QStandardPaths::CacheLocation) +
                     QStringLiteral("/history/") + folder);
    }
};

// The cache location depends on the application object, so one without a GUI is made.
QTEST_GUILESS_MAIN(TestQuoteSourceId)
#include "test_quotesourceid.moc"
