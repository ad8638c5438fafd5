// A list sorted by Ticker: ignoring case, equal tickers in the order they were,
// direction 0 from Z to A, whether the rows' texts were made or not.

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
};

QTEST_MAIN(TestColumnSort)
#include "test_columnsort.moc"
