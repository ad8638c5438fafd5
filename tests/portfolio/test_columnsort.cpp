// A list sorted by Ticker: ignoring case, equal tickers in the order they were,
// direction 0 from Z to A, whether the rows' texts were made or not; a new row
// put straight where the sort would put it.

#include "columnsort.h"
#include "listctrl.h"
#include "portfoliocolumns.h"
#include "tickerobj.h"

#include <QApplication>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

class TestColumnSort : public QObject {
    Q_OBJECT

private slots:
    void byTicker_data() {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("A to Z") << 1 << QStringList{u"_X"_s,   u"Aapl"_s, u"ibm"_s, u"IBM"_s,
                                                    u"IBM2"_s, u"msft"_s, u"Ä"_s};
        QTest::newRow("Z to A") << 0 << QStringList{u"Ä"_s,   u"msft"_s, u"IBM2"_s, u"ibm"_s,
                                                    u"IBM"_s, u"Aapl"_s, u"_X"_s};
    }
    void byTicker() {
        QFETCH(int, direction);
        QFETCH(QStringList, shown);
        std::vector<std::unique_ptr<CTickerObj>> records;
        for (const QString& t :
             {u"msft"_s, u"IBM2"_s, u"_X"_s, u"ibm"_s, u"Aapl"_s, u"IBM"_s, u"ä"_s.toUpper()}) {
            records.push_back(std::make_unique<CTickerObj>());
            records.back()->m_strTicker = t;
        }
        CListCtrl list;
        list.InsertColumn(0, u"Ticker"_s);
        list.SetAllItems(
            int(records.size()), [&](int row) { return static_cast<void*>(records[size_t(row)].get()); },
            [](void* record, QString* texts) { texts[0] = static_cast<CTickerObj*>(record)->m_strTicker; });
        SortRowsByColumn(list, kPortfolioColumns, 0, direction);
        QStringList out;
        for (int row = 0; row < list.GetItemCount(); ++row)
            out << list.GetItemPtr<CTickerObj>(row)->m_strTicker;
        QCOMPARE(out, shown);
        // The texts follow their rows.
        QCOMPARE(list.ItemText(0, 0), shown.first());
    }

    // A purchase puts its row where a sort of the whole list would put a row inserted at
    // the top: Ticker (by its key) and Shares (pair by pair) both ways, and no sort
    // column (the top).
    void newRowGoesWhereTheSortPutsIt_data() {
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QString>("ticker");
        QTest::addColumn<double>("shares");
        for (int direction : {0, 1}) {
            QTest::addRow("Ticker %d, ties with one", direction) << 0 << direction << u"ibm"_s << 1.0;
            QTest::addRow("Ticker %d, before all", direction) << 0 << direction << u"_A"_s << 1.0;
            QTest::addRow("Ticker %d, after all", direction) << 0 << direction << u"ZZ"_s << 1.0;
            QTest::addRow("Shares %d, ties with two", direction) << 1 << direction << u"NEW"_s << 20.0;
            QTest::addRow("Shares %d, the most", direction) << 1 << direction << u"NEW"_s << 99.0;
        }
        QTest::newRow("no sort column") << -1 << 0 << u"NEW"_s << 5.0;
    }
    void newRowGoesWhereTheSortPutsIt() {
        QFETCH(int, column);
        QFETCH(int, direction);
        QFETCH(QString, ticker);
        QFETCH(double, shares);
        std::vector<std::unique_ptr<CTickerObj>> records;
        const std::vector<std::pair<QString, double>> rows{{u"msft"_s, 20}, {u"IBM"_s, 5}, {u"Aapl"_s, 20},
                                                           {u"ibm"_s, 1},   {u"T"_s, 30},  {u"B"_s, 2}};
        for (const auto& [t, n] : rows) {
            records.push_back(std::make_unique<CTickerObj>());
            records.back()->m_strTicker = t;
            records.back()->m_dShares = n;
        }
        auto added = std::make_unique<CTickerObj>();
        added->m_strTicker = ticker;
        added->m_dShares = shares;
        const auto fill = [&](CListCtrl& list) {
            list.InsertColumn(0, u"Ticker"_s);
            list.SetAllItems(
                int(records.size()), [&](int row) { return static_cast<void*>(records[size_t(row)].get()); },
                [](void*, QString*) {});
            SortRowsByColumn(list, kPortfolioColumns, column, direction);
        };
        const auto order = [](const CListCtrl& list) {
            QList<const void*> out;
            for (int row = 0; row < list.GetItemCount(); ++row)
                out << list.GetItemData(row);
            return out;
        };
        CListCtrl sorted;
        fill(sorted);
        sorted.InsertItem(0, ticker, added.get());
        SortRowsByColumn(sorted, kPortfolioColumns, column, direction);
        CListCtrl placed;
        fill(placed);
        const int row = placed.InsertItem(SortedRowFor(placed, kPortfolioColumns, column, direction, *added),
                                          ticker, added.get());
        QCOMPARE(order(placed), order(sorted));
        QCOMPARE(placed.GetItemData(row), static_cast<void*>(added.get()));
    }
};

QTEST_MAIN(TestColumnSort)
#include "test_columnsort.moc"
