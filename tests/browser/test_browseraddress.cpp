// Which addresses the built-in browser may be sent to.
#include "browseraddress.h"

#include <QTest>

class TestBrowserAddress : public QObject {
    Q_OBJECT
private slots:
    void addresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("allowed");
        QTest::addColumn<QString>("url");
        QTest::newRow("web page") << QStringLiteral("https://example.com/a?b=1") << true
                                  << QStringLiteral("https://example.com/a?b=1");
        QTest::newRow("plain web page")
            << QStringLiteral(" http://127.0.0.1:8080/ ") << true << QStringLiteral("http://127.0.0.1:8080/");
        QTest::newRow("host without scheme")
            << QStringLiteral("www.example.com") << true << QStringLiteral("http://www.example.com");
        QTest::newRow("local file") << QStringLiteral("/tmp/page.htm") << true
                                    << QStringLiteral("file:///tmp/page.htm");
        QTest::newRow("file address") << QStringLiteral("file:///usr/share/doc/index.html#0x10001") << true
                                      << QStringLiteral("file:///usr/share/doc/index.html#0x10001");
        QTest::newRow("blank page") << QStringLiteral("about:blank") << true << QStringLiteral("about:blank");
        QTest::newRow("upper-case scheme")
            << QStringLiteral("HTTPS://example.com/") << true << QStringLiteral("https://example.com/");
        QTest::newRow("nothing") << QString() << true << QString();
        QTest::newRow("script") << QStringLiteral("javascript:alert(document.cookie)") << false << QString();
        QTest::newRow("script in another case")
            << QStringLiteral("JavaScript:alert(1)") << false << QString();
        QTest::newRow("data") << QStringLiteral("data:text/html,<script>alert(1)</script>") << false
                              << QString();
        QTest::newRow("mail") << QStringLiteral("mailto:someone@example.com") << false << QString();
        QTest::newRow("other scheme") << QStringLiteral("ftp://example.com/") << false << QString();
        QTest::newRow("viewer") << QStringLiteral("view-source:http://example.com/") << false << QString();
    }
    void addresses() {
        QFETCH(QString, text);
        QFETCH(bool, allowed);
        QFETCH(QString, url);
        QUrl result(QStringLiteral("http://untouched/"));
        QString message;
        QCOMPARE(CheckBrowserAddress(text, &result, &message), allowed);
        if (allowed) {
            QCOMPARE(result.toString(), url);
            QVERIFY(message.isEmpty());
        } else {
            QCOMPARE(result.toString(), QStringLiteral("http://untouched/"));
            QVERIFY(message.contains(text.trimmed()));
            QVERIFY(message.contains(QLatin1String("cannot be opened in the browser")));
        }
    }
};

QTEST_APPLESS_MAIN(TestBrowserAddress)
#include "test_browseraddress.moc"
