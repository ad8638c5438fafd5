// The report list: columns, rows, states, sorting and the owner's hooks.

#include "imagelist.h"
#include "listctrl.h"
#include "listheader.h"
#include "transferdata.h"

#include <QAbstractItemModelTester>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QTest>

namespace {

struct Rec {
    QString name;
    double value;
};

int CompareRecs(void* a, void* b, qintptr column) {
    const auto* x = static_cast<Rec*>(a);
    const auto* y = static_cast<Rec*>(b);
    if (column == 0)
        return x->name.compare(y->name, Qt::CaseInsensitive);
    if (column == 1)
        return x->value < y->value ? -1 : x->value > y->value ? 1 : 0;
    return 0;
}

class COwner : public IListCtrlOwner {
public:
    void DrawItem(const DRAWITEMSTRUCT& dis) override { drawn.append(dis.itemID); }
    void OnColumnClick(int column) override { clicks.append(column); }
    void OnDoubleClick() override { ++doubleClicks; }
    Qt::DropAction OnDragOver(const QMimeData* data, Qt::KeyboardModifiers mods) override {
        if (!CStockListData::Has(data))
            return Qt::IgnoreAction;
        return (mods & Qt::ControlModifier) ? Qt::CopyAction : Qt::MoveAction;
    }
    bool OnDrop(const QMimeData* data, Qt::DropAction action) override {
        dropped.append(CStockListData::Get(data));
        dropActions.append(action);
        return true;
    }
    QList<QByteArray> dropped;
    QList<Qt::DropAction> dropActions;
    QList<int> drawn;
    QList<int> clicks;
    int doubleClicks = 0;
};

} // namespace

class TestListCtrl : public QObject {
    Q_OBJECT

    std::vector<Rec> m_recs;

    void Fill(CListCtrl& list) {
        m_recs = {{QStringLiteral("msft"), 3},
                  {QStringLiteral("IBM"), 1},
                  {QStringLiteral("intc"), 2},
                  {QStringLiteral("AAPL"), 5}};
        list.InsertColumn(0, QStringLiteral("Ticker"), LVCFMT_RIGHT, 60);
        list.InsertColumn(1, QStringLiteral("Value"), LVCFMT_RIGHT, 70);
        for (Rec& r : m_recs) {
            const int n = list.InsertItem(list.GetItemCount(), r.name, &r);
            list.SetItemText(n, 1, QString::number(r.value));
        }
    }
    QStringList Names(const CListCtrl& list) const {
        QStringList out;
        for (int i = 0; i < list.GetItemCount(); ++i)
            out.append(list.GetItemPtr<Rec>(i)->name);
        return out;
    }

private slots:
    void columnsAndRows() {
        CListCtrl list;
        QAbstractItemModelTester tester(list.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(list.InsertItem(0, QStringLiteral("no columns yet")), -1);
        Fill(list);
        QCOMPARE(list.GetItemCount(), 4);
        QCOMPARE(list.GetColumnCount(), 2);
        int fmt = -1;
        int width = 0;
        QVERIFY(list.GetColumn(0, &fmt, &width));
        QCOMPARE(fmt, LVCFMT_LEFT); // column 0 stays left-aligned
        QCOMPARE(width, 60);
        QVERIFY(list.GetColumn(1, &fmt, &width));
        QCOMPARE(fmt, LVCFMT_RIGHT);
        QVERIFY(!list.GetColumn(2, &fmt, &width));
        QCOMPARE(list.GetItemText(2, 0), QStringLiteral("intc"));
        QCOMPARE(list.GetItemText(2, 1), QStringLiteral("2"));
        QCOMPARE(list.GetItemText(9, 1), QString());
        QVERIFY(!list.SetItemText(4, 0, QStringLiteral("x")));

        // Insert at the top and past the end; delete a row and a column.
        Rec extra{QStringLiteral("DELL"), 4};
        QCOMPARE(list.InsertItem(0, extra.name, &extra), 0);
        QCOMPARE(list.GetItemPtr<Rec>(0), &extra);
        QCOMPARE(list.InsertItem(99, QStringLiteral("last")), 5);
        QVERIFY(list.DeleteItem(5));
        QVERIFY(!list.DeleteItem(5));
        QCOMPARE(list.GetItemPtr<Rec>(1)->name, QStringLiteral("msft"));
        QCOMPARE(list.InsertColumn(1, QStringLiteral("Mid"), LVCFMT_CENTER, 30), 1);
        QCOMPARE(list.GetItemText(1, 2), QStringLiteral("3"));
        QVERIFY(list.DeleteColumn(1));
        QCOMPARE(list.GetItemText(1, 1), QStringLiteral("3"));
        QVERIFY(list.SetColumnWidth(1, 99));
        QCOMPARE(list.GetColumnWidth(1), 99);
        list.DeleteAllItems();
        QCOMPARE(list.GetItemCount(), 0);
    }

    void statesAndNextItem() {
        CListCtrl list;
        Fill(list);
        QCOMPARE(list.GetFirstSelectedItem(), -1);
        list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
        list.SetItemState(3, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
        QCOMPARE(list.GetFirstSelectedItem(), 1);
        QCOMPARE(list.GetNextItem(1, LVNI_SELECTED), 3);
        QCOMPARE(list.GetNextItem(3, LVNI_SELECTED), -1);
        QCOMPARE(list.GetNextItem(-1, LVNI_FOCUSED), 3);
        QCOMPARE(list.GetNextItem(-1, LVNI_SELECTED | LVNI_FOCUSED), 3);
        QCOMPARE(list.GetNextItem(-1, LVNI_ALL), 0);
        QCOMPARE(list.GetNextItem(2, LVNI_ALL), 3);
        QCOMPARE(list.GetSelectedItems(), (QList<int>{1, 3}));
        QCOMPARE(list.GetItemState(3, 0xFFFF), LVIS_SELECTED | LVIS_FOCUSED);
        QCOMPARE(list.GetItemState(1, LVIS_FOCUSED), 0u);
        list.SetItemState(1, 0, LVIS_SELECTED);
        QCOMPARE(list.GetSelectedCount(), 1);
        list.SetItemState(-1, 0, LVIS_SELECTED);
        QCOMPARE(list.GetSelectedCount(), 0);
        list.SelectOnly(2);
        QCOMPARE(list.GetSelectedItems(), QList<int>{2});
        QCOMPARE(list.GetNextItem(-1, LVNI_FOCUSED), 2);
        // Deleting a selected row leaves the others' states alone.
        list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
        list.DeleteItem(0);
        QCOMPARE(list.GetSelectedItems(), QList<int>{1});
    }

    void sortKeepsStatesWithTheirRows() {
        CListCtrl list;
        QAbstractItemModelTester tester(list.Model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        Fill(list);
        list.SetItemState(1, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED); // IBM
        QVERIFY(list.SortItems(CompareRecs, 0));
        QCOMPARE(Names(list), (QStringList{QStringLiteral("AAPL"), QStringLiteral("IBM"),
                                           QStringLiteral("intc"), QStringLiteral("msft")}));
        QCOMPARE(list.GetItemText(3, 1), QStringLiteral("3")); // texts move with their rows
        QVERIFY(list.SortItems(CompareRecs, 1));
        QCOMPARE(Names(list), (QStringList{QStringLiteral("IBM"), QStringLiteral("intc"),
                                           QStringLiteral("msft"), QStringLiteral("AAPL")}));
        QCOMPARE(list.GetSelectedItems(), QList<int>{0});
        QCOMPARE(list.GetNextItem(-1, LVNI_FOCUSED), 0);
        // A comparison that finds every pair equal changes nothing.
        QVERIFY(list.SortItems(CompareRecs, 7));
        QCOMPARE(Names(list).first(), QStringLiteral("IBM"));
    }

    void ownerHearsClicksAndPaintsOnlyVisibleRows() {
        CListCtrl list;
        COwner owner;
        list.SetOwner(&owner);
        list.InsertColumn(0, QStringLiteral("Ticker"), LVCFMT_LEFT, 60);
        list.InsertColumn(1, QStringLiteral("Value"), LVCFMT_RIGHT, 60);
        for (int i = 0; i < 1000; ++i)
            list.InsertItem(i, QString::number(i));
        list.resize(200, 10 * list.GetRowHeight() + list.header()->height() + 4);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        owner.drawn.clear();
        list.viewport()->repaint();
        QVERIFY(!owner.drawn.isEmpty());
        QVERIFY(owner.drawn.size() <= 12);
        QCOMPARE(owner.drawn.first(), 0);
        list.EnsureVisible(500);
        owner.drawn.clear();
        list.viewport()->repaint();
        QVERIFY(owner.drawn.contains(500));
        QVERIFY(!owner.drawn.contains(0));

        QTest::mouseClick(list.header()->viewport(), Qt::LeftButton, {},
                          QPoint(list.header()->sectionViewportPosition(1) + 5, 5));
        QCOMPARE(owner.clicks, QList<int>{1});
        QRect r;
        list.GetItemRect(500, &r, LVIR_LABEL);
        QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, r.center());
        QCOMPARE(owner.doubleClicks, 1);
        QCOMPARE(list.GetFirstSelectedItem(), 500);
        // Enter, also the keypad's, on the chosen row does what the double-click does.
        QTest::keyClick(list.viewport(), Qt::Key_Return);
        QCOMPARE(owner.doubleClicks, 2);
        QTest::keyClick(list.viewport(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(owner.doubleClicks, 3);
        QCOMPARE(list.GetFirstSelectedItem(), 500);
        // With no row chosen Enter does nothing.
        list.SetItemState(-1, 0, LVIS_SELECTED);
        QTest::keyClick(list.viewport(), Qt::Key_Return);
        QCOMPARE(owner.doubleClicks, 3);
    }

    void itemRectangles() {
        CListCtrl list;
        Fill(list);
        list.resize(300, 200);
        list.show();
        QRect bounds, label, icon;
        QVERIFY(list.GetItemRect(0, &bounds, LVIR_BOUNDS));
        QVERIFY(list.GetItemRect(0, &label, LVIR_LABEL));
        QCOMPARE(bounds.width(), 130);
        QCOMPARE(label, QRect(bounds.left(), bounds.top(), 60, bounds.height()));
        CImageList icons;
        list.SetImageList(&icons);
        QVERIFY(list.GetItemRect(0, &label, LVIR_LABEL));
        QVERIFY(list.GetItemRect(0, &icon, LVIR_ICON));
        QCOMPARE(icon.width(), 16);
        QCOMPARE(label.left(), bounds.left() + 16);
        QCOMPARE(label.width(), 44);
        QVERIFY(!list.GetItemRect(4, &label, LVIR_LABEL));
    }

    void dropsGoToTheOwner() {
        CListCtrl list;
        COwner owner;
        list.SetOwner(&owner);
        list.InsertColumn(0, QStringLiteral("Ticker"));
        list.resize(200, 200);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.RegisterDropTarget();
        QVERIFY(list.viewport()->acceptDrops());
        std::unique_ptr<QMimeData> stock(CStockListData::Make(QByteArray("\0\0\0\0", 4), QString()));
        QMimeData plain;
        plain.setText(QStringLiteral("IBM"));
        const QPoint at(20, 20);

        QDragEnterEvent refused(at, Qt::CopyAction | Qt::MoveAction, &plain, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &refused);
        QVERIFY(!refused.isAccepted());

        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, stock.get(), Qt::LeftButton,
                              Qt::NoModifier);
        QCoreApplication::sendEvent(list.viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::MoveAction);
        QDragMoveEvent copy(at, Qt::CopyAction | Qt::MoveAction, stock.get(), Qt::LeftButton,
                            Qt::ControlModifier);
        QCoreApplication::sendEvent(list.viewport(), &copy);
        QCOMPARE(copy.dropAction(), Qt::CopyAction);

        QDropEvent drop(QPointF(at), Qt::CopyAction | Qt::MoveAction, stock.get(), Qt::LeftButton,
                        Qt::ControlModifier);
        QCoreApplication::sendEvent(list.viewport(), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(owner.dropped, QList<QByteArray>{QByteArray("\0\0\0\0", 4)});
        QCOMPARE(owner.dropActions, QList<Qt::DropAction>{Qt::CopyAction});
    }

    void stockListDataObject() {
        const QByteArray bytes("\x01\x00\x00\x00payload", 11);
        std::unique_ptr<QMimeData> data(CStockListData::Make(bytes, QStringLiteral("IBM\t$ 1.00\t\r\n")));
        QCOMPARE(CStockListData::MimeType(),
                 QStringLiteral("application/x-qt-windows-mime;value=\"Stock List\""));
        QVERIFY(CStockListData::Has(data.get()));
        QCOMPARE(CStockListData::Get(data.get()), bytes);
        QCOMPARE(data->text(), QStringLiteral("IBM\t$ 1.00\t\r\n"));
        QMimeData plain;
        plain.setText(QStringLiteral("IBM"));
        QVERIFY(!CStockListData::Has(&plain));
        COwner owner;
        QCOMPARE(owner.OnDragOver(data.get(), Qt::ControlModifier), Qt::CopyAction);
        QCOMPARE(owner.OnDragOver(&plain, {}), Qt::IgnoreAction);
    }

    // A title wider than its section shows its beginning, ends in the ellipsis and
    // stands at the left, whatever the column's alignment; one that fits keeps it.
    void headerTitles_data() {
        QTest::addColumn<int>("format");
        QTest::addColumn<int>("spare"); // pixels beyond what the whole title needs
        QTest::addColumn<bool>("sorted");
        QTest::addColumn<bool>("whole");
        QTest::newRow("right, fits") << LVCFMT_RIGHT << 0 << false << true;
        QTest::newRow("right, fits while sorted") << LVCFMT_RIGHT << 0 << true << true;
        QTest::newRow("right, narrow") << LVCFMT_RIGHT << -25 << false << false;
        QTest::newRow("right, narrow, sorted") << LVCFMT_RIGHT << -25 << true << false;
        QTest::newRow("left, narrow") << LVCFMT_LEFT << -25 << false << false;
    }
    void headerTitles() {
        QFETCH(int, format);
        QFETCH(int, spare);
        QFETCH(bool, sorted);
        QFETCH(bool, whole);
        const QString title = QStringLiteral("Last Trade Time");
        CListCtrl list;
        list.InsertColumn(0, QStringLiteral("Ticker"), LVCFMT_LEFT, 60);
        list.InsertColumn(1, title, format, 10);
        list.SetColumnWidth(1, list.HeaderWidthFor(title) + spare);
        list.SetSortIndicator(sorted ? 1 : 0, Qt::AscendingOrder);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        Qt::Alignment alignment;
        const QString shown = list.Header()->ShownTitle(1, &alignment);
        const Qt::Alignment horizontal = alignment & Qt::AlignHorizontal_Mask;
        if (whole) {
            QCOMPARE(shown, title);
            QCOMPARE(horizontal, format == LVCFMT_RIGHT ? Qt::AlignRight : Qt::AlignLeft);
            return;
        }
        QVERIFY2(shown.startsWith(QStringLiteral("Last")), qPrintable(shown));
        QVERIFY2(shown.endsWith(QChar(0x2026)), qPrintable(shown));
        QCOMPARE(horizontal, Qt::AlignLeft);
        // What shows fits the section.
        QVERIFY(list.fontMetrics().horizontalAdvance(shown) < list.GetColumnWidth(1));
    }
};

QTEST_MAIN(TestListCtrl)
#include "test_listctrl.moc"
