#include "archive.h"
#include "bytebuilder.h"
#include "numberformat.h"
#include "tickerobj.h"
#include "userobj.h"

#include <QTest>

namespace {

template <class T> QByteArray store(T& u) {
    CArchive ar;
    u.Serialize(ar);
    return ar.TakeBuffer();
}

} // namespace

class TestUserObj : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { CNumberFormat::SetDecimalPoint(QLatin1Char('.')); }

    void emptyRecordIs17Bytes() {
        CUserObj u;
        QCOMPARE(store(u), ByteBuilder().u8(0).f64(2000.0).i32(0).i32(0).bytes());
        QCOMPARE(store(u).size(), 17);
    }

    void namedRecordIs21Bytes() {
        CUserObj u(QStringLiteral("Test"), 2000.99);
        QCOMPARE(store(u), ByteBuilder().str("Test").f64(2000.99).i32(0).i32(0).bytes());
    }

    void listsKeepOrderAndDuplicates() {
        CUserObj u(QStringLiteral("P"), 10);
        for (const char* t : {"IBM", "MSFT", "IBM"})
            u.m_holdings.AddNew()->m_strTicker = QLatin1String(t);
        for (int i = 0; i < 4; ++i)
            u.m_history.AddNew()->m_nType = i;
        const QByteArray bytes = store(u);
        CUserObj back;
        CArchive in(bytes, QString());
        back.Serialize(in);
        QCOMPARE(back.m_strName, QStringLiteral("P"));
        QCOMPARE(back.m_dCash, 10.0);
        QStringList tickers;
        for (const auto& r : back.m_holdings)
            tickers << r->m_strTicker;
        QCOMPARE(tickers,
                 (QStringList{QStringLiteral("IBM"), QStringLiteral("MSFT"), QStringLiteral("IBM")}));
        QCOMPARE(back.m_history.GetCount(), 4);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(back.m_history.GetAt(i)->m_nType, i);
        QCOMPARE(store(back), bytes);
    }

    // Long lists are written in parts side by side; the file is the same, record after
    // record, also where records take more room than most (long comments) and the
    // parts outgrow the room the store gave them.
    void longListsKeepEveryRecordInOrder_data() {
        QTest::addColumn<int>("commentLength");
        QTest::newRow("short texts") << 0;
        QTest::newRow("records larger than most") << 600;
    }
    void longListsKeepEveryRecordInOrder() {
        QFETCH(int, commentLength);
        CUserObj u(QStringLiteral("Large"), 5);
        const int count = 50001;
        for (int i = 0; i < count; ++i) {
            CTickerObj* r = (i % 2 ? u.m_history : u.m_holdings).AddNew();
            r->m_strTicker = QStringLiteral("T%1").arg(i);
            r->m_strComment = i % 7 ? QString() : QStringLiteral("Ω %1").arg(i); // wide texts too
            if (i > count / 3)
                r->m_strComment += QString(commentLength, QLatin1Char('c'));
            r->m_dShares = i;
        }
        ByteBuilder expected;
        expected.str("Large").f64(5).i32(u.m_holdings.GetCount());
        for (const auto& r : u.m_holdings)
            expected.raw(store(*r));
        expected.i32(u.m_history.GetCount());
        for (const auto& r : u.m_history)
            expected.raw(store(*r));
        QCOMPARE(store(u), expected.bytes());
        // Handed on in order as they are made, the same bytes.
        QByteArray streamed;
        CArchive ar;
        ar.SetSink([&streamed](const char* data, qsizetype size) { streamed.append(data, size); });
        u.Serialize(ar);
        ar.Pass();
        QCOMPARE(streamed, expected.bytes());
        QCOMPARE(ar.TakeBuffer(), expected.bytes());
    }

    void countsBeyondTheDataAreEndOfFile_data() {
        QTest::addColumn<QByteArray>("bytes");
        CTickerObj one;
        CArchive rec;
        one.Serialize(rec);
        QTest::newRow("count 2, one record")
            << ByteBuilder().u8(0).f64(1).i32(2).raw(rec.GetBuffer()).i32(0).bytes();
        QTest::newRow("count 4294967295")
            << ByteBuilder().u8(0).f64(1).i32(-1).raw(QByteArray(400, 0)).bytes();
        QTest::newRow("history count cut") << ByteBuilder().u8(0).f64(1).i32(0).u8(0).bytes();
        QTest::newRow("history too many")
            << ByteBuilder().u8(0).f64(1).i32(0).i32(1000).raw(rec.GetBuffer()).bytes();
    }
    void countsBeyondTheDataAreEndOfFile() {
        QFETCH(QByteArray, bytes);
        CUserObj u;
        CArchive in(bytes, QString());
        try {
            u.Serialize(in);
            QFAIL("read past the end");
        } catch (const CFileException& e) {
            QCOMPARE(e.m_cause, CFileException::endOfFile);
        }
    }

    void recordsStayPutWhileTheListGrows() {
        CUserObj u;
        CTickerObj* first = u.m_holdings.AddNew();
        first->m_strTicker = QStringLiteral("KEEP");
        for (int i = 0; i < 1000; ++i)
            u.m_holdings.AddNew();
        QCOMPARE(u.m_holdings.GetAt(0), first);
        QCOMPARE(first->m_strTicker, QStringLiteral("KEEP"));
        CTickerObj* last = u.m_holdings.GetTail();
        u.m_holdings.RemoveAt(0);
        QCOMPARE(u.m_holdings.GetTail(), last);
        QCOMPARE(u.m_holdings.Find(last), 999);
        QVERIFY(u.m_holdings.Remove(last));
        QVERIFY(!u.m_holdings.Remove(last));
        std::unique_ptr<CTickerObj> taken = u.m_holdings.TakeAt(0);
        QCOMPARE(u.m_holdings.GetCount(), 998);
        QCOMPARE(u.m_holdings.Find(taken.get()), -1);
    }

    void formatCash() {
        CUserObj u;
        QCOMPARE(u.FormatCash(), QStringLiteral("$ 2000.00"));
        CNumberFormat::SetDecimalPoint(QLatin1Char(','));
        u.m_dCash = -12.5;
        QCOMPARE(u.FormatCash(), QStringLiteral("$ -12,50"));
        QCOMPARE(u.m_strText, QStringLiteral("$ -12,50"));
    }
};

QTEST_APPLESS_MAIN(TestUserObj)
#include "test_userobj.moc"
