// Cutting ticker lists into batches and the request URL of a batch.

#include "quoterequest.h"

#include <QTest>

namespace {

QString Tickers(int n, const QString& prefix = u"T"_qs) {
    QStringList list;
    for (int i = 0; i < n; ++i)
        list.append(prefix + QString::number(i));
    return list.join(QLatin1Char(','));
}

QList<int> Sizes(const QStringList& batches) {
    QList<int> sizes;
    for (const QString& b : batches)
        sizes.append(int(b.split(QLatin1Char(',')).size()));
    return sizes;
}

} // namespace

class TestQuoteBatches : public QObject {
    Q_OBJECT
private slots:
    void batches_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<QList<int>>("sizes");
        QTest::newRow("one") << u"IBM"_qs << QList<int>{1};
        QTest::newRow("50") << Tickers(50) << QList<int>{50};
        QTest::newRow("51") << Tickers(51) << QList<int>{50, 1};
        QTest::newRow("100") << Tickers(100) << QList<int>{50, 50};
        QTest::newRow("120") << Tickers(120) << QList<int>{50, 50, 20};
        QTest::newRow("6000") << Tickers(6000) << QList<int>(120, 50);
        QTest::newRow("6001: no limit of 120 batches") << Tickers(6001) << (QList<int>(120, 50) << 1);
        QTest::newRow("51st entry empty") << Tickers(50) + u","_qs << QList<int>{50};
        QTest::newRow("trailing comma of a short list stays") << u"IBM,MSFT,"_qs << QList<int>{3};
        QTest::newRow("empty entries count") << QString(60, QLatin1Char(',')) << QList<int>{50, 11};
        QTest::newRow("empty list") << QString() << QList<int>{};
    }
    void batches() {
        QFETCH(QString, list);
        QFETCH(QList<int>, sizes);
        const QStringList batches = CutIntoBatches(list);
        QCOMPARE(Sizes(batches), sizes);
        // Nothing is lost or changed: the batches joined again give the list.
        QCOMPARE(batches.join(QLatin1Char(',')),
                 list.endsWith(QLatin1Char(',')) && sizes == QList<int>{50} ? list.chopped(1) : list);
    }

    void longTickersHaveNoLimit() {
        const QString list = Tickers(60, QString(40, QLatin1Char('X')));
        const QStringList batches = CutIntoBatches(list);
        QCOMPARE(Sizes(batches), (QList<int>{50, 10}));
        QVERIFY(batches[0].size() > 299);
    }

    void url_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("batch");
        QTest::addColumn<QByteArray>("url");
        QTest::newRow("plain") << u"http://quotes.example:8701"_qs << u"IBM,MSFT"_qs
                               << QByteArray("http://quotes.example:8701/download/quotes.csv?SYMBOLS=IBM,MSFT"
                                             "&format=sl&ext=.csv");
        QTest::newRow("trailing slash of the base") << u"http://127.0.0.1:8701/"_qs << u"IBM"_qs
                                                    << QByteArray("http://127.0.0.1:8701/download/quotes.csv?"
                                                                  "SYMBOLS=IBM&format=sl&ext=.csv");
        QTest::newRow("base with a path") << u"https://example.com/q"_qs << u"BRK.B,^DJI"_qs
                                          << QByteArray("https://example.com/q/download/quotes.csv?SYMBOLS="
                                                        "BRK.B,%5EDJI&format=sl&ext=.csv");
        QTest::newRow("characters that would change the request")
            << u"http://h"_qs << u"A&B,C#D,E/F,G H,I+J,K=L,M?N,%"_qs
            << QByteArray("http://h/download/quotes.csv?SYMBOLS=A%26B,C%23D,E%2FF,G%20H,I%2BJ,K%3DL,M%3FN,%25"
                          "&format=sl&ext=.csv");
        QTest::newRow("kept as they are")
            << u"http://h"_qs << u"a-z.A_Z~09"_qs
            << QByteArray("http://h/download/quotes.csv?SYMBOLS=a-z.A_Z~09&format=sl"
                          "&ext=.csv");
        QTest::newRow("non-ASCII as UTF-8")
            << u"http://h"_qs << u"N\u00C9S"_qs
            << QByteArray("http://h/download/quotes.csv?SYMBOLS=N%C3%89S&format=sl"
                          "&ext=.csv");
        QTest::newRow("not http") << u"ftp://h"_qs << u"IBM"_qs << QByteArray();
        QTest::newRow("no host") << u"http://"_qs << u"IBM"_qs << QByteArray();
        QTest::newRow("a query in the base") << u"http://h/?a=b"_qs << u"IBM"_qs << QByteArray();
        QTest::newRow("not a URL") << u"quotes"_qs << u"IBM"_qs << QByteArray();
    }
    void url() {
        QFETCH(QString, base);
        QFETCH(QString, batch);
        QFETCH(QByteArray, url);
        QCOMPARE(BuildQuoteUrl(base, batch).toEncoded(), url);
    }
};

QTEST_APPLESS_MAIN(TestQuoteBatches)
#include "test_quotebatches.moc"
