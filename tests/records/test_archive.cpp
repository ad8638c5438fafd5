#include "archive.h"
#include "bytebuilder.h"

#include <QTest>

namespace {

QByteArray store(const QString& s) {
    CArchive ar;
    ar << s;
    return ar.TakeBuffer();
}

QString load(const QByteArray& bytes) {
    CArchive ar(bytes, QStringLiteral("f.tvp"));
    QString s;
    ar >> s;
    return s;
}

// The end-of-file error, and nothing else, must come out of loading bytes.
template <typename F> bool endOfFile(F&& f) {
    try {
        f();
    } catch (const CFileException& e) {
        return e.m_cause == CFileException::endOfFile;
    }
    return false;
}

} // namespace

class TestArchive : public QObject {
    Q_OBJECT
private slots:
    void numbersAreLittleEndian() {
        CArchive ar;
        ar << 1.0 << qint32(-2) << quint32(0x01020304) << COleDateTime(36109.5, COleDateTime::null);
        QCOMPARE(ar.GetBuffer(), ByteBuilder()
                                     .raw(QByteArray::fromHex("000000000000F03F"))
                                     .raw(QByteArray::fromHex("FEFFFFFF04030201"))
                                     .i32(2)
                                     .f64(36109.5)
                                     .bytes());
        CArchive in(ar.GetBuffer(), QString());
        double d;
        qint32 i;
        quint32 u;
        COleDateTime dt;
        in >> d >> i >> u >> dt;
        QCOMPARE(d, 1.0);
        QCOMPARE(i, -2);
        QCOMPARE(u, 0x01020304u);
        QCOMPARE(dt.m_status, COleDateTime::null);
        QCOMPARE(dt.m_dt, 36109.5);
        QCOMPARE(in.BytesLeft(), 0);
    }

    void stringPrefixes_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<QByteArray>("prefix");
        QTest::newRow("empty") << 0 << QByteArray::fromHex("00");
        QTest::newRow("254") << 254 << QByteArray::fromHex("FE");
        QTest::newRow("255") << 255 << QByteArray::fromHex("FFFF00");
        QTest::newRow("65533") << 65533 << QByteArray::fromHex("FFFDFF");
        QTest::newRow("65534") << 65534 << QByteArray::fromHex("FFFFFFFEFF0000");
        QTest::newRow("70000") << 70000 << QByteArray::fromHex("FFFFFF70110100");
    }
    void stringPrefixes() {
        QFETCH(int, length);
        QFETCH(QByteArray, prefix);
        const QString text(length, QLatin1Char('x'));
        const QByteArray bytes = store(text);
        QCOMPARE(bytes.size(), prefix.size() + length);
        QCOMPARE(bytes.left(prefix.size()), prefix);
        QVERIFY(bytes.mid(prefix.size()) == QByteArray(length, 'x'));
        QCOMPARE(load(bytes), text);
    }

    void narrowTextIsWindows1252() {
        QCOMPARE(store(QStringLiteral("IBM")), QByteArray::fromHex("0349424D"));
        const QString cafe = QStringLiteral("Caf\u00E9 \u20AC\u2122");
        QCOMPARE(store(cafe), QByteArray::fromHex("07436166E9208099"));
        QCOMPARE(load(QByteArray::fromHex("07436166E9208099")), cafe);
        // Latin-1 alone, and the bytes next to the range that differs from it.
        QCOMPARE(load(QByteArray::fromHex("04436166E9")), QStringLiteral("Caf\u00E9"));
        QCOMPARE(load(QByteArray::fromHex("047F809FA0")), QStringLiteral("\u007F\u20AC\u0178\u00A0"));
        // Bytes the code page leaves undefined survive a load and a store.
        const QByteArray odd = QByteArray::fromHex("05818D8F909D");
        QCOMPARE(store(load(odd)), odd);
    }

    void wideStringsRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("short") << QByteArray::fromHex("FFFEFF03480065002E01") << QStringLiteral("He\u012E");
        QTest::newRow("empty") << QByteArray::fromHex("FFFEFF00") << QString();
        QByteArray mid = QByteArray::fromHex("FFFEFFFF2C01");
        for (int i = 0; i < 300; ++i)
            mid += QByteArray::fromHex("2000");
        QTest::newRow("16-bit length") << mid << QString(300, QLatin1Char(' '));
        QByteArray big = QByteArray::fromHex("FFFEFFFFFFFFFEFF0000");
        for (int i = 0; i < 65534; ++i)
            big += QByteArray::fromHex("AC20");
        QTest::newRow("32-bit length") << big << QString(65534, QChar(0x20AC));
    }
    void wideStringsRead() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        CArchive ar(bytes, QString());
        QString s;
        ar >> s;
        QCOMPARE(s, text);
        QCOMPARE(ar.BytesLeft(), 0);
    }

    void textOutsideTheCodePageIsWrittenWide() {
        const QString text = QStringLiteral("\u03A9\u6771 \u20AC");
        const QByteArray bytes = store(text);
        QCOMPARE(bytes, QByteArray::fromHex("FFFEFF04A90371672000AC20"));
        QCOMPARE(load(bytes), text);
        QCOMPARE(CArchive::StoredSize(text), bytes.size());
        // A long one takes the long length form inside the wide marker.
        const QString longText = QString(300, QChar(0x03A9));
        const QByteArray longBytes = store(longText);
        QCOMPARE(longBytes.left(6), QByteArray::fromHex("FFFEFFFF2C01"));
        QCOMPARE(longBytes.size(), 6 + 600);
        QCOMPARE(load(longBytes), longText);
    }

    void truncatedDataIsEndOfFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("one byte short of a double") << QByteArray::fromHex("000000000000F0");
        QTest::newRow("nothing") << QByteArray();
        QTest::newRow("string characters missing") << QByteArray::fromHex("0541424344");
        QTest::newRow("16-bit prefix cut") << QByteArray::fromHex("FF01");
        QTest::newRow("huge 32-bit length") << QByteArray::fromHex("FFFFFFF0FFFFFF41");
        QTest::newRow("huge wide length") << QByteArray::fromHex("FFFEFFFFFFFFFFFFFF7F4100");
        QTest::newRow("odd wide byte count") << QByteArray::fromHex("FFFEFF0241004200").chopped(1);
    }
    void truncatedDataIsEndOfFile() {
        QFETCH(QByteArray, bytes);
        QVERIFY(endOfFile([&] {
            CArchive ar(bytes, QString());
            QString s;
            double d;
            if (bytes.startsWith(QByteArray::fromHex("00000000")))
                ar >> d;
            else
                ar >> s;
        }));
    }

    void countsTheDataCannotHoldAreEndOfFile() {
        const QByteArray bytes = ByteBuilder().i32(3).raw(QByteArray(3 * 187 - 1, 0));
        QVERIFY(endOfFile([&] {
            CArchive ar(bytes, QString());
            ar.ReadCount(187);
        }));
        const QByteArray enough = ByteBuilder().i32(3).raw(QByteArray(3 * 187, 0));
        CArchive ar(enough, QString());
        QCOMPARE(ar.ReadCount(187), 3u);
        QVERIFY(endOfFile([&] {
            const QByteArray huge = QByteArray::fromHex("FFFFFFFF");
            CArchive a(huge, QString());
            a.ReadCount(187);
        }));
    }

    void errorsCarryTheFileName() {
        const QByteArray none;
        CArchive ar(none, QStringLiteral("/tmp/x.tvp"));
        try {
            ar.ThrowGeneric();
        } catch (const CFileException& e) {
            QCOMPARE(e.GetErrorMessage(),
                     QStringLiteral("An unknown error occurred while accessing /tmp/x.tvp."));
            return;
        }
        QFAIL("no error");
    }
};

QTEST_APPLESS_MAIN(TestArchive)
#include "test_archive.moc"
