#include "listctrl.h"
#include "recorddrag.h"
#include "stocklist.h"
#include "transferdata.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRecordDrag : public QObject {
    Q_OBJECT
private:
    std::vector<std::unique_ptr<CTickerObj>> m_records;

    void Fill(CListCtrl& list, const QStringList& tickers) {
        m_records.clear();
        list.InsertColumn(0, u"Ticker"_s);
        for (const QString& t : tickers) {
            auto r = std::make_unique<CTickerObj>();
            r->m_strTicker = t;
            r->m_dLastTrade = 10.5;
            list.InsertItem(list.GetItemCount(), t, r.get());
            m_records.push_back(std::move(r));
        }
    }

private slots:
    void selectedRowsTopToBottom() {
        CListCtrl list;
        Fill(list, {u"A"_s, u"B"_s, u"C"_s, u"D"_s});
        list.SetItemState(3, LVIS_SELECTED, LVIS_SELECTED);
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        const QList<CTickerObj*> sel = SelectedRecords(list);
        QCOMPARE(sel.size(), 3);
        QCOMPARE(sel[0]->m_strTicker, u"A"_s);
        QCOMPARE(sel[1]->m_strTicker, u"C"_s);
        QCOMPARE(sel[2]->m_strTicker, u"D"_s);
    }

    void bothRenderingsOnTheClipboard() {
        CListCtrl list;
        Fill(list, {u"IBM"_s, u"MSFT"_s, u"INTC"_s});
        list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        int dragging = -1;
        // Offscreen, the drag ends at once (no button is held).
        QVERIFY(DragSelectedRecords(list, &dragging));
        QCOMPARE(dragging, 0);
        QCOMPARE(list.GetItemCount(), 3);
        const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
        QVERIFY(CStockListData::Has(clip));
        QCOMPARE(clip->text(), u"IBM\t$ 0.00\t10.50\t0.00\t$ 0.00\t$ 0.00\t0\t10.50\t\r\n"
                               u"INTC\t$ 0.00\t10.50\t0.00\t$ 0.00\t$ 0.00\t0\t10.50\t\r\n"_s);
        const auto back = DroppedRecords(clip);
        QCOMPARE(back.size(), size_t(2));
        QCOMPARE(back[0]->m_strTicker, u"IBM"_s);
        QCOMPARE(back[1]->m_strTicker, u"INTC"_s);
    }

    void nothingSelectedDragsNothing() {
        CListCtrl list;
        Fill(list, {u"IBM"_s});
        QGuiApplication::clipboard()->clear();
        int dragging = 0;
        QVERIFY(!DragSelectedRecords(list, &dragging));
        QVERIFY(!CStockListData::Has(QGuiApplication::clipboard()->mimeData()));
    }

    void dropActions_data() {
        QTest::addColumn<bool>("own");
        QTest::addColumn<bool>("stockList");
        QTest::addColumn<bool>("ctrl");
        QTest::addColumn<int>("action");
        QTest::newRow("move") << false << true << false << int(Qt::MoveAction);
        QTest::newRow("copy with Ctrl") << false << true << true << int(Qt::CopyAction);
        QTest::newRow("own drag refused") << true << true << false << int(Qt::IgnoreAction);
        QTest::newRow("plain text refused") << false << false << false << int(Qt::IgnoreAction);
    }
    void dropActions() {
        QFETCH(bool, own);
        QFETCH(bool, stockList);
        QFETCH(bool, ctrl);
        QFETCH(int, action);
        QMimeData data;
        data.setText(u"IBM"_s);
        if (stockList)
            data.setData(CStockListData::MimeType(), StockListData({}));
        QCOMPARE(int(StockListDropAction(own, &data, ctrl ? Qt::ControlModifier : Qt::NoModifier)), action);
    }

    void damagedDataDropsNothing() {
        QMimeData data;
        data.setData(CStockListData::MimeType(), QByteArray("\x05\0\0\0garbage", 11));
        QVERIFY(DroppedRecords(&data).empty());
    }
};

QTEST_MAIN(TestRecordDrag)
#include "test_recorddrag.moc"
