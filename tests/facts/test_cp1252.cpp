// The one Windows-1252 codec of stored files and quote replies, over the whole page.

#include "cp1252.h"

#include <QTest>

class TestCp1252 : public QObject {
    Q_OBJECT
private slots:
    // Every byte is one character and comes back as the same byte.
    void everyByteGoesBothWays() {
        QByteArray page(256, Qt::Uninitialized);
        for (int b = 0; b < 256; ++b)
            page[b] = char(b);
        const QString text = FromCp1252(page);
        QCOMPARE(text.size(), 256);
        QVERIFY(FitsCp1252(text));
        QByteArray back(256, Qt::Uninitialized);
        QVERIFY(ToCp1252(text, back.data()));
        QCOMPARE(back, page);
        for (int b = 0; b < 256; ++b) {
            QCOMPARE(Cp1252ToUnicode(uchar(b)), text.at(b).unicode());
            QCOMPARE(Cp1252Byte(text.at(b).unicode()), b);
        }
        QCOMPARE(text.at(0x80), QChar(0x20AC));
        QCOMPARE(text.at(0x81), QChar(0x0081)); // undefined: the control character
        QCOMPARE(text.at(0x9F), QChar(0x0178));
    }

    void charactersWithoutAByte() {
        for (const char16_t c : {u'\u0100', u'\u20AD', u'\u2190', u'\uFFFD'}) {
            QCOMPARE(Cp1252Byte(c), -1);
            QVERIFY(!FitsCp1252(QStringView(&c, 1)));
            char out = 0;
            QVERIFY(!ToCp1252(QStringView(&c, 1), &out));
        }
        // No bytes are the empty text, not the null one: the quote items tell them apart.
        QVERIFY(FromCp1252(QByteArrayView()).isEmpty());
        QVERIFY(!FromCp1252(QByteArrayView()).isNull());
    }

    // Upper case as Unicode has it wherever the page holds the capital; the rest stay.
    void upperCaseOfThePage() {
        for (int b = 0; b < 256; ++b) {
            const QChar c(Cp1252ToUnicode(uchar(b)));
            const QChar upper = c.toUpper();
            const int expected = Cp1252Byte(upper.unicode()) >= 0 ? Cp1252Byte(upper.unicode()) : b;
            QCOMPARE(int(UpperCp1252(uchar(b))), expected);
        }
        QCOMPARE(int(UpperCp1252(0xFF)), 0x9F); // y diaeresis
        QCOMPARE(int(UpperCp1252(0xDF)), 0xDF); // sharp s has no one-letter capital
        QCOMPARE(int(UpperCp1252(0xB5)), 0xB5); // micro sign's capital is Greek
    }
};

QTEST_APPLESS_MAIN(TestCp1252)
#include "test_cp1252.moc"
