// The undo steps of a window: each Undo gives back exactly the bytes before the
// change and each Redo those after it, whatever changed between the steps, while
// the steps keep only what changed; a history past its memory bound lets its
// oldest steps go.

#include "bytedelta.h"
#include "undohistory.h"

#include <QRandomGenerator>
#include <QTest>

#include <vector>

using namespace Qt::StringLiterals;

namespace {

QByteArray Noise(qsizetype size, quint32 seed) {
    std::vector<quint32> words(size_t(size / 4 + 1));
    QRandomGenerator(seed).fillRange(words.data(), qsizetype(words.size()));
    return QByteArray(reinterpret_cast<const char*>(words.data()), size);
}

} // namespace

class TestUndoHistory : public QObject {
    Q_OBJECT

private slots:
    void deltaIsExact_data() {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<QByteArray>("to");
        const QByteArray base = Noise(200000, 1);
        QByteArray inserted = base;
        inserted.insert(150000, Noise(190, 2));
        inserted.insert(10, "\x01\x02\x03\x04", 4);
        QByteArray changed = base;
        changed[5] = char(changed[5] ^ 0x55);
        changed.replace(99000, 8, "12345678");
        changed.append(Noise(300, 3));
        QByteArray removed = base;
        removed.remove(1000, 5000);
        QByteArray repeated;
        for (int i = 0; i < 4000; ++i)
            repeated += "IBM     100.0000";
        QByteArray repeatedMore = repeated;
        repeatedMore.insert(32000, "MSFT     10.0000");
        QTest::newRow("insertions") << base << inserted;
        QTest::newRow("changes and an append") << base << changed;
        QTest::newRow("a run removed") << base << removed;
        QTest::newRow("nothing shared") << base << Noise(120000, 4);
        QTest::newRow("the same bytes") << base << base;
        QTest::newRow("from nothing") << QByteArray() << base;
        QTest::newRow("to nothing") << base << QByteArray();
        QTest::newRow("repeated records") << repeated << repeatedMore;
    }
    void deltaIsExact() {
        QFETCH(QByteArray, from);
        QFETCH(QByteArray, to);
        const CByteDelta delta = CByteDelta::Between(from, to);
        QCOMPARE(delta.Apply(from), to);
        QCOMPARE(CByteDelta::Between(to, from).Apply(to), from);
    }

    void aSmallChangeKeepsLittle() {
        const QByteArray base = Noise(4 << 20, 5);
        QByteArray after = base;
        after.replace(20, 8, "CASHCASH");
        after.insert(2 << 20, Noise(200, 6));
        after.append(Noise(200, 7));
        // What a booking writes: a few hundred bytes in a 4 MB file.
        QVERIFY(CByteDelta::Between(after, base).Size() < 4096);
        QVERIFY(CByteDelta::Between(base, after).Size() < 4096);
    }

    void stepsGiveBackExactContents() {
        const QByteArray a = Noise(50000, 8);
        QByteArray b = a;
        b.insert(40000, "purchase");
        QByteArray quoted = b; // quotes saved between the steps, with no step of their own
        quoted.replace(100, 8, "PRICE123");
        QByteArray c = quoted;
        c.append("entry");

        CUndoHistory history;
        history.Push(u"Stock Purchase"_s, a, b);
        history.Push(u"Other Entry"_s, quoted, c);
        QCOMPARE(history.UndoText(), u"&Undo Other Entry"_s);
        QCOMPARE(history.UndoFrom(), c);
        QCOMPARE(history.Undo(), quoted);
        QCOMPARE(history.UndoFrom(), b);
        QCOMPARE(history.Undo(), a);
        QVERIFY(!history.CanUndo());
        QCOMPARE(history.RedoText(), u"&Redo Stock Purchase"_s);
        QCOMPARE(history.RedoFrom(), a);
        QCOMPARE(history.Redo(), b);
        QCOMPARE(history.Redo(), c);
        QVERIFY(!history.CanRedo());
        for (int i = 0; i < 40; ++i) {
            QCOMPARE(history.Undo(), quoted);
            QCOMPARE(history.Redo(), c);
        }
        // A new change after an undo: nothing to redo, the older step still exact.
        QCOMPARE(history.Undo(), quoted);
        QByteArray d = quoted;
        d.prepend("x");
        history.Push(u"Stock Sale"_s, quoted, d);
        QVERIFY(!history.CanRedo());
        QCOMPARE(history.Undo(), quoted);
        QCOMPARE(history.Undo(), a);
        QCOMPARE(history.Redo(), b);
    }

    // A change found while the file was flushed is taken only for the very bytes it was
    // found from: a step pushed with other bytes of after finds its own.
    void preparedChangeFitsOnlyItsOwnBytes_data() {
        QTest::addColumn<bool>("same");
        QTest::newRow("the bytes it was found from") << true;
        QTest::newRow("other bytes") << false;
    }
    void preparedChangeFitsOnlyItsOwnBytes() {
        QFETCH(bool, same);
        const QByteArray a = Noise(50000, 11);
        QByteArray b = a;
        b.replace(20, 8, "CASH0001");
        b.append("entry");
        QByteArray other = a; // what a failed save stores again, not what was prepared from
        other.append("other");
        const QByteArray after = same ? b : other;
        const CUndoHistory::Prepared prepared = CUndoHistory::Prepare(a, b);

        CUndoHistory history;
        history.Push(u"Other Entry"_s, a, after, &prepared);
        QCOMPARE(history.Undo(), a);
        QCOMPARE(history.Redo(), after);
        QCOMPARE(history.Undo(), a);
    }

    void fiftyStepsAtMost() {
        CUndoHistory history;
        QByteArray content = "start";
        for (int i = 0; i < 60; ++i) {
            const QByteArray next = content + QByteArray::number(i);
            history.Push(u"Other Entry"_s, content, next);
            content = next;
        }
        int steps = 0;
        while (history.CanUndo()) {
            history.Undo();
            ++steps;
        }
        QCOMPARE(steps, 50);
    }

    void theMemoryBoundDropsTheOldestSteps() {
        // Each step changes 8 MB: past 64 MB the oldest go, the newest stay exact.
        CUndoHistory history;
        QByteArray content;
        QByteArray beforeLast;
        for (quint32 i = 0; i < 12; ++i) {
            const QByteArray next = Noise(8 << 20, 100 + i);
            history.Push(u"Import Transactions"_s, content.isEmpty() ? QByteArray("empty") : content, next);
            beforeLast = content;
            content = next;
        }
        QVERIFY(history.UndoCount() < 12);
        QVERIFY(history.UndoCount() >= 7);
        QVERIFY(history.ChangeBytes() <= qsizetype(64) << 20);
        QCOMPARE(history.Undo(), beforeLast);
        QCOMPARE(history.Redo(), content);
    }
};

QTEST_MAIN(TestUndoHistory)
#include "test_undohistory.moc"
