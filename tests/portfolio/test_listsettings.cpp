#include "listctrl.h"
#include "listsettings.h"
#include "portfoliocolumns.h"
#include "profile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

class TestListSettings : public QObject {
    Q_OBJECT
private slots:
    void defaultsWhenNothingStored() {
        QTemporaryDir dir;
        CProfile profile(dir.filePath(u"s.ini"_s));
        CListSettings s(profile, u"Settings\\Stock View"_s);
        QCOMPARE(s.LoadWidths({90, 95, 70}), (std::vector<int>{90, 95, 70}));
        // A stored width stays as the user left it, even a narrow one.
        profile.WriteProfileInt(u"Settings\\Stock View"_s, u"Column 2"_s, 21);
        QCOMPARE(s.LoadWidths({90, 95, 70}), (std::vector<int>{90, 21, 70}));
        QCOMPARE(s.LoadSort(), 0);
        QCOMPARE(s.LoadSortDirection(), 1);
    }

    void storedUnderTheSection() {
        QTemporaryDir dir;
        const QString ini = dir.filePath(u"s.ini"_s);
        {
            CProfile profile(ini);
            CListSettings s(profile, u"Settings\\Stock View"_s);
            CListCtrl list;
            list.InsertColumn(0, u"Ticker"_s, LVCFMT_RIGHT, 61);
            list.InsertColumn(1, u"Shares"_s, LVCFMT_RIGHT, 62);
            s.SaveWidths(list, 2);
            s.SaveSort(7);
            s.SaveSortDirection(0);
        }
        CProfile profile(ini);
        QCOMPARE(profile.GetProfileInt(u"Settings\\Stock View"_s, u"Column 1"_s, 0), 61);
        QCOMPARE(profile.GetProfileInt(u"Settings\\Stock View"_s, u"Column 2"_s, 0), 62);
        QCOMPARE(profile.GetProfileInt(u"Settings\\Stock View"_s, u"Sort"_s, 0), 7);
        QCOMPARE(profile.GetProfileInt(u"Settings\\Stock View"_s, u"Sort Direction"_s, 1), 0);
        CListSettings s(profile, u"Settings\\Stock View"_s);
        QCOMPARE(s.LoadWidths({1, 1, 5}), (std::vector<int>{61, 62, 5}));
        // Another list's section is apart.
        CListSettings watch(profile, u"Settings\\Stock Watch"_s);
        QCOMPARE(watch.LoadSort(), 0);
    }

    void sortOrder_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("order");
        // The tickers go A to Z with the flag at 1, every other column low to high at 0.
        QTest::newRow("ticker 1") << 0 << 1 << int(Qt::AscendingOrder);
        QTest::newRow("ticker 0") << 0 << 0 << int(Qt::DescendingOrder);
        QTest::newRow("price 0") << 4 << 0 << int(Qt::AscendingOrder);
        QTest::newRow("price 1") << 4 << 1 << int(Qt::DescendingOrder);
    }
    void sortOrder() {
        QFETCH(int, column);
        QFETCH(int, direction);
        QFETCH(int, order);
        QCOMPARE(int(SortOrderOf(kPortfolioColumns[size_t(column)], direction)), order);
    }

    void clicks_data() {
        QTest::addColumn<int>("sortColumn");
        QTest::addColumn<int>("direction");
        QTest::addColumn<int>("click");
        QTest::addColumn<int>("newColumn");
        QTest::addColumn<int>("newDirection");
        QTest::newRow("same column inverts 1") << 0 << 1 << 0 << 0 << 0;
        QTest::newRow("same column inverts 0") << 3 << 0 << 3 << 3 << 1;
        QTest::newRow("other column starts at 0") << 0 << 1 << 4 << 4 << 0;
        QTest::newRow("other column from 0") << 4 << 0 << 0 << 0 << 0;
    }
    void clicks() {
        QFETCH(int, sortColumn);
        QFETCH(int, direction);
        QFETCH(int, click);
        QFETCH(int, newColumn);
        QFETCH(int, newDirection);
        ClickSortColumn(click, sortColumn, direction);
        QCOMPARE(sortColumn, newColumn);
        QCOMPARE(direction, newDirection);
    }
};

QTEST_MAIN(TestListSettings)
#include "test_listsettings.moc"
