/*
 * Pins the table of entry types to literal copies of its codes, names, figures and cash flags, so
 * that renumbering or renaming a type fails here. A lookup by code must find codes 0 to 5 and give
 * a null pointer outside them. The ranks of the import word groups must differ across the whole
 * table.
 */
#include "entrytypes.h"

#include <QTest>

using namespace Qt::StringLiterals;

// The codes are the file format's: a stored entry of code n keeps its meaning.
class TestEntryTypes : public QObject {
    Q_OBJECT
private slots:
    void storedCodes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("figure");
        QTest::addColumn<bool>("cash");
        QTest::newRow("0") << 0 << u"Purchase"_s << int(EntryFigure::Bought) << false;
        QTest::newRow("1") << 1 << u"Sale"_s << int(EntryFigure::Sold) << false;
        QTest::newRow("2") << 2 << u"Split"_s << int(EntryFigure::Split) << false;
        QTest::newRow("3") << 3 << u"Interest"_s << int(EntryFigure::Interest) << true;
        QTest::newRow("4") << 4 << u"Dividend"_s << int(EntryFigure::Dividend) << true;
        QTest::newRow("5") << 5 << u"Other"_s << int(EntryFigure::CashMove) << true;
    }
    void storedCodes() {
        QFETCH(int, code);
        QFETCH(QString, name);
        QFETCH(int, figure);
        QFETCH(bool, cash);
        const EntryType* t = EntryTypeOf(code);
        QVERIFY(t);
        QCOMPARE(t->code, code);
        QCOMPARE(t->name, name);
        QCOMPARE(int(t->figure), figure);
        QCOMPARE(t->cash, cash);
        QVERIFY(!t->words.empty());
    }

    void unknownCodes() {
        QVERIFY(!EntryTypeOf(-1));
        // 6 is the first code past the last row of storedCodes_data, so a new type with that code
        // has to move this bound.
        QVERIFY(!EntryTypeOf(6));
        QVERIFY(!EntryTypeOf(1000));
    }

    // The import tries the word groups by rank: two groups of one rank would
    // leave the order to chance.
    void ranksAreDistinct() {
        // One list serves the whole table, so a rank shared by two types fails as well as one
        // repeated within a type.
        QList<int> ranks;
        for (const EntryType& t : EntryTypes()) {
            for (const EntryImportWords& w : t.words) {
                QVERIFY2(!ranks.contains(w.rank), qPrintable(t.name));
                ranks << w.rank;
            }
        }
    }
};

QTEST_GUILESS_MAIN(TestEntryTypes)
#include "test_entrytypes.moc"
