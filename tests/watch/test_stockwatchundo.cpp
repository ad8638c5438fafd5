// Undo and Redo in a stock watch window: each kind of change taken back leaves
// the file byte for byte as before it, done again as after it.

#include "watchfixture.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

enum Change { Add, Properties, Delete, AlarmOnOff, Drop };

} // namespace

class TestStockWatchUndo : public QObject {
    Q_OBJECT
    std::unique_ptr<CWatchFixture> m_fx;

    static QString ItemText(CStockWatchView* view, UINT id) {
        CCmdUI ui(id);
        view->OnUpdateCommand(ui);
        return ui.m_bEnabled ? ui.m_strText : u"(disabled) "_s + ui.m_strText;
    }
    void Make(CStockWatchView* view, Change change) {
        switch (change) {
        case Add:
            CWatchFixture::WhenDialogShows([](QDialog* dlg) {
                CWatchFixture::Type(dlg, 1014, u"IBM"_s);
                CWatchFixture::Type(dlg, 1015, u"120"_s);
                CWatchFixture::Type(dlg, 1016, u"80"_s);
                CWatchFixture::Click(dlg, IDOK);
            });
            QVERIFY(view->OnCommand(ID_ADD_STOCK));
            break;
        case Properties:
            CWatchFixture::Select(view, {0});
            CWatchFixture::WhenDialogShows([](QDialog* dlg) {
                CWatchFixture::Type(dlg, 1016, u"0.1"_s);
                CWatchFixture::Click(dlg, IDOK);
            });
            QVERIFY(view->OnCommand(ID_WATCH_PROPERTIES));
            break;
        case Delete:
            CWatchFixture::Select(view, {0, 1});
            QVERIFY(view->OnCommand(ID_DELETE_STOCK));
            break;
        case AlarmOnOff:
            CWatchFixture::Select(view, {1});
            QVERIFY(view->OnCommand(ID_ALARM_ONOFF));
            break;
        case Drop: {
            CTickerObj record;
            record.m_strTicker = u"DELL"_s;
            QVERIFY(CWatchFixture::DropRecords(view, {&record}) != Qt::IgnoreAction);
            break;
        }
        }
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void init() { m_fx = std::make_unique<CWatchFixture>(); }
    void cleanup() { m_fx.reset(); }

    void undoRedo_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("tickersAfter");
        QTest::newRow("add") << int(Add) << u"Add Stock"_s << QStringList{u"MSFT"_s, u"INTC"_s, u"IBM"_s};
        QTest::newRow("properties") << int(Properties) << u"Properties"_s
                                    << QStringList{u"MSFT"_s, u"INTC"_s};
        QTest::newRow("delete") << int(Delete) << u"Delete Stock"_s << QStringList{};
        QTest::newRow("alarm off") << int(AlarmOnOff) << u"Alarm Off"_s << QStringList{u"MSFT"_s, u"INTC"_s};
        QTest::newRow("drop") << int(Drop) << u"Add Stock"_s << QStringList{u"MSFT"_s, u"INTC"_s, u"DELL"_s};
    }
    void undoRedo() {
        QFETCH(int, change);
        QFETCH(QString, name);
        QFETCH(QStringList, tickersAfter);
        const QString path = m_fx->MakeWatch({{u"MSFT"_s, 110, 90}, {u"INTC"_s, 30, 20}});
        CStockWatchView* view = m_fx->Open(path);
        QVERIFY(view);
        QCOMPARE(ItemText(view, ID_EDIT_UNDO), u"(disabled) &Undo\tCtrl+Z"_s);
        const QByteArray before = Contents(path);
        Make(view, Change(change));
        const QByteArray after = Contents(path);
        QVERIFY(after != before);
        QCOMPARE(CWatchFixture::Tickers(*CWatchFixture::Read(path)->m_pUserObj), tickersAfter);
        QCOMPARE(ItemText(view, ID_EDIT_UNDO), u"&Undo "_s + name + u"\tCtrl+Z"_s);

        QVERIFY(view->OnCommand(ID_EDIT_UNDO));
        QCOMPARE(Contents(path), before);
        QCOMPARE(view->GetListCtrl().GetItemCount(), 2);
        QCOMPARE(view->GetTickerList(), u"MSFT,INTC"_s);
        QCOMPARE(ItemText(view, ID_EDIT_UNDO), u"(disabled) &Undo\tCtrl+Z"_s);
        QCOMPARE(ItemText(view, ID_EDIT_REDO), u"&Redo "_s + name + u"\tCtrl+Y"_s);

        QVERIFY(view->OnCommand(ID_EDIT_REDO));
        QCOMPARE(Contents(path), after);
        QCOMPARE(view->GetListCtrl().GetItemCount(), int(tickersAfter.size()));
        QCOMPARE(ItemText(view, ID_EDIT_REDO), u"(disabled) &Redo\tCtrl+Y"_s);
    }

    // A step taken back in one of two windows on a watch list shows in both, and the
    // record both showed before is freed.
    void anUndoShowsInTheOtherWindow() {
        const QString path = m_fx->MakeWatch({{u"MSFT"_s, 110, 90}, {u"INTC"_s, 30, 20}});
        CStockWatchView* first = m_fx->Open(path);
        QVERIFY(first);
        QVERIFY(first->GetDocTemplate()->CreateNewFrame(first->GetDocument()));
        auto* second = dynamic_cast<CStockWatchView*>(first->GetDocument()->GetViews().last());
        QVERIFY(second && second != first);
        Make(second, Add);
        CStockWatchDoc* doc = first->GetDocument();
        const auto shown = [doc](CStockWatchView* view) {
            QStringList tickers;
            const CListCtrl& list = view->GetListCtrl();
            for (int row = 0; row < list.GetItemCount(); ++row) {
                auto* entry = list.GetItemPtr<CTickerObj>(row);
                tickers << (doc->m_pUserObj->m_holdings.Find(entry) >= 0 ? entry->m_strTicker : u"<gone>"_s);
            }
            tickers.sort();
            return tickers;
        };
        QVERIFY(second->OnCommand(ID_EDIT_UNDO));
        QCOMPARE(shown(first), (QStringList{u"INTC"_s, u"MSFT"_s}));
        QCOMPARE(doc->ReplacedRecordCount(), size_t(0));
        QVERIFY(second->OnCommand(ID_EDIT_REDO));
        QCOMPARE(shown(first), (QStringList{u"IBM"_s, u"INTC"_s, u"MSFT"_s}));
        QCOMPARE(shown(second), (QStringList{u"IBM"_s, u"INTC"_s, u"MSFT"_s}));
        QCOMPARE(doc->ReplacedRecordCount(), size_t(0));
    }
};

QTEST_MAIN(TestStockWatchUndo)
#include "test_stockwatchundo.moc"
