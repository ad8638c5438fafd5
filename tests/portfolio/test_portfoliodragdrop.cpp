// Rows dragged from one portfolio window to another: the purchase dialog once
// per record, "Cancel All", the refusal of a window's own drag, Ctrl for a copy,
// and the two renderings left on the clipboard.

#include "portfoliofixture.h"
#include "purchasedlg.h"
#include "recorddrag.h"
#include "transferdata.h"

#include <QClipboard>
#include <QMimeData>

using namespace Qt::StringLiterals;

class TestPortfolioDragDrop : public QObject {
    Q_OBJECT
    CPortfolioFixture f;
    CTavinelView* m_source = nullptr;
    CTavinelView* m_target = nullptr;
    QString m_targetPath;

    // What the drag loop saw over its target.
    bool m_accepted = false;
    Qt::DropAction m_action = Qt::IgnoreAction;
    Qt::KeyboardModifiers m_modifiers;
    CTavinelView* m_over = nullptr;

    // The user carries the data over m_over and lets go.
    Qt::DropAction Carry(QMimeData* data, Qt::DropActions allowed) {
        QWidget* viewport = m_over->GetListCtrl().viewport();
        const QPoint at(10, 10);
        QDragEnterEvent enter(at, allowed, data, Qt::LeftButton, m_modifiers);
        QApplication::sendEvent(viewport, &enter);
        m_accepted = enter.isAccepted();
        m_action = m_accepted ? enter.dropAction() : Qt::IgnoreAction;
        if (!m_accepted) {
            QDragLeaveEvent leave;
            QApplication::sendEvent(viewport, &leave);
            return Qt::IgnoreAction;
        }
        QDropEvent drop(at, allowed, data, Qt::LeftButton, m_modifiers);
        QApplication::sendEvent(viewport, &drop);
        return drop.dropAction();
    }

    // Selects rows of the source and drags them with the mouse.
    void Drag(const QList<int>& rows) {
        CListCtrl& list = m_source->GetListCtrl();
        list.SetItemState(-1, 0, LVIS_SELECTED);
        for (int row : rows)
            list.SetItemState(row, LVIS_SELECTED, LVIS_SELECTED);
        QRect rect;
        QVERIFY(list.GetItemRect(rows.first(), &rect, LVIR_LABEL));
        const QPoint from = rect.center();
        QTest::mousePress(list.viewport(), Qt::LeftButton, {}, from);
        QTest::mouseMove(list.viewport(), from + QPoint(QApplication::startDragDistance() + 10, 3));
        QTest::mouseMove(list.viewport(), from + QPoint(QApplication::startDragDistance() + 20, 6));
        QTest::mouseRelease(list.viewport(), Qt::LeftButton, {},
                            from + QPoint(QApplication::startDragDistance() + 20, 6));
    }

    // Answers n purchase dialogs in turn; answer(i, dlg) presses a button.
    struct Seen {
        QString ticker;
        QString price;
        QString company;
        bool cancelAll = false;
    };
    QList<Seen> m_seen;
    void AnswerDialogs(int n, std::function<void(int, QDialog*)> answer) {
        if (n <= 0)
            return;
        WhenDialog([this, n, answer](QDialog* dlg) {
            const int i = int(m_seen.size());
            m_seen.append({Field(dlg, 1014)->text(), Field(dlg, 1016)->text(), Field(dlg, 531)->text(),
                           dlg->findChild<QPushButton*>(u"3"_s)->isVisible()});
            AnswerDialogs(n - 1, answer);
            answer(i, dlg);
        });
    }
    static void Buy(QDialog* dlg) {
        Type(dlg, 1015, u"10"_s);
        Type(dlg, 1017, u"0"_s);
        Press(dlg, 1);
    }

private slots:
    void init() {
        f.Init();
        m_seen.clear();
        m_modifiers = {};
        const QString source =
            f.MakePortfolio(u"From"_s, 1000, {{u"IBM"_s, 5, 40}, {u"MSFT"_s, 6, 20}, {u"INTC"_s, 7, 30}});
        m_targetPath = f.MakePortfolio(u"To"_s, 1000);
        m_source = f.Open(source);
        m_target = f.Open(m_targetPath);
        QVERIFY(m_source && m_target);
        int i = 0;
        for (const auto& h : m_source->GetUserObj()->m_holdings) {
            h->m_dLastTrade = 40.5 + i++;
            h->m_strCompany = u"Co "_s + h->m_strTicker;
        }
        m_source->RefreshRows();
        m_over = m_target;
        SetDragLoop(
            [this](CListCtrl&, QMimeData* data, Qt::DropActions allowed) { return Carry(data, allowed); });
    }
    void cleanup() {
        SetDragLoop({});
        f.Cleanup();
    }

    void dropOpensThePurchaseDialogPerRecord() {
        // Rows are in ticker order: IBM, INTC, MSFT.
        AnswerDialogs(2, [](int, QDialog* dlg) { Buy(dlg); });
        Drag({0, 2});
        QVERIFY(m_accepted);
        QCOMPARE(m_action, Qt::MoveAction);
        QCOMPARE(m_seen.size(), 2);
        QCOMPARE(m_seen[0].ticker, u"IBM"_s);
        QCOMPARE(m_seen[0].price, u"40.50"_s);
        QCOMPARE(m_seen[0].company, u"Co IBM"_s);
        QVERIFY(m_seen[0].cancelAll);
        QCOMPARE(m_seen[1].ticker, u"MSFT"_s);
        auto disk = CPortfolioFixture::ReadBack(m_targetPath);
        QCOMPARE(disk->m_holdings.GetCount(), 2);
        QCOMPARE(disk->m_holdings.GetAt(0)->m_strTicker, u"IBM"_s);
        QCOMPARE(disk->m_holdings.GetAt(0)->m_dShares, 10.0);
        QCOMPARE(disk->m_holdings.GetAt(0)->m_dPurchasePrice, 40.5);
        QCOMPARE(disk->m_history.GetCount(), 2);
        QCOMPARE(disk->m_dCash, 1000.0 - 405.0 - 10 * 41.5);
        // The source keeps every row.
        QCOMPARE(m_source->GetListCtrl().GetItemCount(), 3);
        QCOMPARE(m_target->GetListCtrl().GetItemCount(), 2);
    }

    void cancelAllStops() {
        AnswerDialogs(1, [](int, QDialog* dlg) { Press(dlg, CPurchaseDlg::IDCANCELALL); });
        Drag({0, 1, 2});
        QCOMPARE(m_seen.size(), 1);
        QTest::qWait(50);
        QVERIFY(!QApplication::activeModalWidget());
        auto disk = CPortfolioFixture::ReadBack(m_targetPath);
        QVERIFY(disk->m_holdings.IsEmpty());
        QVERIFY(disk->m_history.IsEmpty());
        QCOMPARE(disk->m_dCash, 1000.0);
    }

    void cancelStillOffersTheNext() {
        AnswerDialogs(2, [](int i, QDialog* dlg) {
            if (i == 0)
                Press(dlg, 2);
            else
                Buy(dlg);
        });
        Drag({0, 1});
        QCOMPARE(m_seen.size(), 2);
        auto disk = CPortfolioFixture::ReadBack(m_targetPath);
        QCOMPARE(disk->m_holdings.GetCount(), 1);
        QCOMPARE(disk->m_holdings.GetHead()->m_strTicker, u"INTC"_s);
    }

    void oneRecordOffersNoCancelAll() {
        m_modifiers = Qt::ControlModifier;
        AnswerDialogs(1, [](int, QDialog* dlg) { Press(dlg, 2); });
        Drag({1});
        QCOMPARE(m_action, Qt::CopyAction);
        QCOMPARE(m_seen.size(), 1);
        QVERIFY(!m_seen[0].cancelAll);
    }

    void ontoItselfIsRefused() {
        m_over = m_source;
        Drag({0});
        QVERIFY(!m_accepted);
        QVERIFY(m_seen.isEmpty());
        QCOMPARE(m_source->GetListCtrl().GetItemCount(), 3);
        QCOMPARE(m_source->GetUserObj()->m_history.GetCount(), 0);
    }

    void plainTextOnTheClipboard() {
        m_over = m_source;
        Drag({2, 0});
        const QMimeData* clip = QGuiApplication::clipboard()->mimeData();
        QVERIFY(CStockListData::Has(clip));
        QCOMPARE(clip->text(), u"IBM\t$ 0.00\t40.50\t0.00\t$ 0.00\t$ 0.00\t0\t40.50\t\r\n"
                               u"MSFT\t$ 0.00\t41.50\t0.00\t$ 0.00\t$ 0.00\t0\t41.50\t\r\n"_s);
    }

    void otherDataIsRefused() {
        QMimeData text;
        text.setText(u"IBM"_s);
        Carry(&text, Qt::CopyAction | Qt::MoveAction);
        QVERIFY(!m_accepted);
    }
};

QTEST_MAIN(TestPortfolioDragDrop)
#include "test_portfoliodragdrop.moc"
