// Undo and Redo in a portfolio window: every kind of change taken back through
// the Edit commands leaves the file byte for byte as it was before, and done
// again as it was after; after a failed save; each window with its own steps.

#include "filesizelimit.h"
#include "portfoliofixture.h"

#include <QComboBox>
#include <QProcess>

using namespace Qt::StringLiterals;

namespace {

QByteArray Contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

enum Change { Purchase, Sale, Split, OtherEntry, StockProperties, PortfolioProperties, Import };

} // namespace

class TestPortfolioUndo : public QObject {
    Q_OBJECT
    CPortfolioFixture f;
    QString m_path;
    CTavinelView* m_view = nullptr;

    void OpenWith(const QString& name = u"Book"_s) {
        m_path = f.MakePortfolio(name, 1000.0, {{u"IBM"_s, 100, 10}});
        m_view = f.Open(m_path);
        QVERIFY(m_view);
        m_view->GetListCtrl().SelectOnly(0);
    }
    QString ItemText(UINT id) {
        CCmdUI ui(id);
        m_view->OnUpdateCommand(ui);
        return ui.m_strText;
    }
    void Make(Change change) {
        switch (change) {
        case Purchase:
            WhenDialog([](QDialog* dlg) {
                Type(dlg, 1014, u"MSFT"_s);
                Type(dlg, 1015, u"10"_s);
                Type(dlg, 1016, u"5"_s);
                Press(dlg, 1);
            });
            QVERIFY(f.Command(ID_STOCK_PURCHASE));
            break;
        case Sale:
            WhenDialog([](QDialog* dlg) {
                Type(dlg, 1016, u"12"_s);
                Type(dlg, 1019, u"30"_s);
                Press(dlg, 1);
            });
            QVERIFY(f.Command(ID_STOCK_SALE));
            break;
        case Split:
            WhenDialog([](QDialog* dlg) { Press(dlg, 1); });
            QVERIFY(f.Command(ID_STOCK_SPLIT));
            break;
        case OtherEntry:
            WhenDialog([](QDialog* dlg) {
                Type(dlg, 1012, u"12.5"_s);
                Press(dlg, 1);
            });
            QVERIFY(f.Command(ID_OTHER_ENTRY));
            break;
        case StockProperties:
            WhenDialog([](QDialog* dlg) {
                Type(dlg, 1015, u"120"_s);
                Press(dlg, 1);
            });
            QVERIFY(f.Command(ID_STOCK_PROPERTIES));
            break;
        case PortfolioProperties:
            WhenDialog([](QDialog* dlg) {
                Type(dlg, 1012, u"-25.75"_s);
                Press(dlg, 1);
            });
            QVERIFY(f.Command(ID_PORTFOLIO_PROPERTIES));
            break;
        case Import: {
            const QString csv = f.dir->filePath(u"in.csv"_s);
            QFile out(csv);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write("Symbol,Quantity,Price\nAAPL,2,50\nIBM,-100,11\n");
            out.close();
            f.prompt->PushFileName(csv);
            WhenDialog([](QDialog* dlg) {
                QTest::mouseClick(dlg->findChild<QPushButton*>(u"import"_s), Qt::LeftButton);
            });
            QVERIFY(f.Command(ID_IMPORT_CSV));
            break;
        }
        }
    }

private slots:
    void init() { f.Init(); }
    void cleanup() { f.Cleanup(); }

    void undoRedo_data() {
        QTest::addColumn<int>("change");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QStringList>("rowsAfter"); // ticker and shares of each row
        QTest::newRow("purchase") << int(Purchase) << u"Stock Purchase"_s
                                  << QStringList{u"MSFT 10"_s, u"IBM 100"_s};
        QTest::newRow("sale") << int(Sale) << u"Stock Sale"_s << QStringList{u"IBM 70"_s};
        QTest::newRow("split") << int(Split) << u"Stock Split"_s << QStringList{u"IBM 200"_s};
        QTest::newRow("other entry") << int(OtherEntry) << u"Other Entry"_s << QStringList{u"IBM 100"_s};
        QTest::newRow("stock properties")
            << int(StockProperties) << u"Stock Properties"_s << QStringList{u"IBM 120"_s};
        QTest::newRow("portfolio properties")
            << int(PortfolioProperties) << u"Portfolio Properties"_s << QStringList{u"IBM 100"_s};
        QTest::newRow("import") << int(Import) << u"Import Transactions"_s << QStringList{u"AAPL 2"_s};
    }
    void undoRedo() {
        QFETCH(int, change);
        QFETCH(QString, name);
        QFETCH(QStringList, rowsAfter);
        OpenWith();
        auto rows = [this] {
            QStringList out;
            const CListCtrl& list = m_view->GetListCtrl();
            for (int r = 0; r < list.GetItemCount(); ++r)
                out << list.ItemText(r, 0) + u' ' + list.ItemText(r, 1);
            out.sort();
            return out;
        };
        QVERIFY(!f.Enabled(ID_EDIT_UNDO));
        QCOMPARE(ItemText(ID_EDIT_UNDO), u"&Undo\tCtrl+Z"_s);
        const QByteArray before = Contents(m_path);
        Make(Change(change));
        const QByteArray after = Contents(m_path);
        QVERIFY(after != before);
        QStringList sortedAfter = rowsAfter;
        sortedAfter.sort();
        QCOMPARE(rows(), sortedAfter);
        QVERIFY(f.Enabled(ID_EDIT_UNDO));
        QVERIFY(!f.Enabled(ID_EDIT_REDO));
        QCOMPARE(ItemText(ID_EDIT_UNDO), u"&Undo "_s + name + u"\tCtrl+Z"_s);

        QVERIFY(f.Command(ID_EDIT_UNDO));
        QCOMPARE(Contents(m_path), before);
        QCOMPARE(rows(), QStringList{u"IBM 100"_s});
        QVERIFY(!f.Enabled(ID_EDIT_UNDO));
        QCOMPARE(ItemText(ID_EDIT_REDO), u"&Redo "_s + name + u"\tCtrl+Y"_s);

        QVERIFY(f.Command(ID_EDIT_REDO));
        QCOMPARE(Contents(m_path), after);
        QCOMPARE(rows(), sortedAfter);
        QVERIFY(!f.Enabled(ID_EDIT_REDO));
        QCOMPARE(ItemText(ID_EDIT_UNDO), u"&Undo "_s + name + u"\tCtrl+Z"_s);
        // The summary the main window shows follows each step.
        QCOMPARE(f.main->Values(WM_PORTFOLIO_SUMMARY).last(),
                 reinterpret_cast<qintptr>(m_view->GetUserObj()));
    }

    void stepsInOrder() {
        OpenWith();
        const QByteArray start = Contents(m_path);
        Make(Purchase);
        const QByteArray bought = Contents(m_path);
        Make(OtherEntry);
        QCOMPARE(ItemText(ID_EDIT_UNDO), u"&Undo Other Entry\tCtrl+Z"_s);
        QVERIFY(f.Command(ID_EDIT_UNDO));
        QCOMPARE(Contents(m_path), bought);
        QCOMPARE(ItemText(ID_EDIT_UNDO), u"&Undo Stock Purchase\tCtrl+Z"_s);
        QVERIFY(f.Command(ID_EDIT_UNDO));
        QCOMPARE(Contents(m_path), start);
        // A new change after an undo: nothing left to redo.
        Make(PortfolioProperties);
        QVERIFY(!f.Enabled(ID_EDIT_REDO));
        QCOMPARE(ItemText(ID_EDIT_REDO), u"&Redo\tCtrl+Y"_s);
    }

    void undoAfterAFailedSave() {
        OpenWith();
        const QByteArray before = Contents(m_path);
        {
            CFileSizeLimit full(rlim_t(before.size()));
            QVERIFY(full.IsSet());
            Make(Purchase);
        }
        // The purchase stayed on screen, the file as it was, the user told once.
        QCOMPARE(Contents(m_path), before);
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), 2);
        QCOMPARE(f.prompt->texts().size(), 1);
        QVERIFY(f.Command(ID_EDIT_UNDO));
        QCOMPARE(Contents(m_path), before);
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), 1);
        // Done again it is saved now that the disk has room.
        QVERIFY(f.Command(ID_EDIT_REDO));
        const auto disk = CPortfolioFixture::ReadBack(m_path);
        QCOMPARE(disk->m_holdings.GetCount(), 2);
        // 50 for the shares and the commission the purchase dialog proposes.
        QCOMPARE(disk->m_dCash, 940.01);
    }

    void undoOverAFileAnotherProgramChanged_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("tickers");
        QTest::newRow("reload it") << IDYES << QStringList{u"AAPL"_s};
        QTest::newRow("keep this window's version") << IDNO << QStringList{u"IBM"_s};
    }
    void undoOverAFileAnotherProgramChanged() {
        QFETCH(int, answer);
        QFETCH(QStringList, tickers);
        OpenWith();
        const QByteArray before = Contents(m_path);
        Make(Purchase);
        // Another program rewrites the file (a second copy of the program).
        f.MakePortfolio(u"Book"_s, 700.0, {{u"AAPL"_s, 1, 2}});
        const QByteArray other = Contents(m_path);
        f.prompt->PushAnswer(answer);
        QVERIFY(f.Command(ID_EDIT_UNDO));
        QCOMPARE(f.prompt->texts(), QStringList{CDocument::ChangedOnDiskQuestion(m_path)});
        const auto shown = [this] {
            QStringList out;
            for (const auto& h : m_view->GetUserObj()->m_holdings)
                out << h->m_strTicker;
            return out;
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(), tickers, 30000);
        QCOMPARE(Contents(m_path), answer == IDYES ? other : before);
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), 1);
    }

    void undoInAReadOnlyWindowWritesNothing() {
        m_path = f.MakePortfolio(u"Book"_s, 1000.0, {{u"IBM"_s, 100, 10}});
        CLockHolder holder;
        QVERIFY(holder.Hold(CFileLock::LockFileName(m_path)));
        f.prompt->PushAnswer(IDYES); // open it read-only
        m_view = f.Open(m_path);
        QVERIFY(m_view);
        const QByteArray before = Contents(m_path);
        Make(Purchase);
        QVERIFY(f.Command(ID_EDIT_UNDO));
        QVERIFY(f.Command(ID_EDIT_REDO));
        // The steps change the window; the file waits for the other program's lock.
        QCOMPARE(Contents(m_path), before);
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), 2);
        QCOMPARE(f.prompt->texts().size(), 2);
        QVERIFY(m_view->GetDocument()->HasUnsavedChanges());
        holder.LetGo();
    }

    void eachWindowHasItsOwnSteps() {
        OpenWith(u"First"_s);
        Make(Purchase);
        CTavinelView* first = m_view;
        OpenWith(u"Second"_s);
        QVERIFY(m_view != first);
        QVERIFY(!f.Enabled(ID_EDIT_UNDO));
        CCmdUI ui(ID_EDIT_UNDO);
        first->OnUpdateCommand(ui);
        QCOMPARE(ui.m_strText, u"&Undo Stock Purchase\tCtrl+Z"_s);
    }

    // Two windows on one portfolio (Window > New Window): taking back a step of one window after
    // the other changed the portfolio would lose the other's change, so those steps end.
    void twoWindowsOnOnePortfolio() {
        OpenWith();
        CTavinelView* first = m_view;
        Make(Purchase);
        const QByteArray bought = Contents(m_path);
        QVERIFY(first->GetDocTemplate()->CreateNewFrame(first->GetDocument()));
        m_view = dynamic_cast<CTavinelView*>(first->GetDocument()->GetViews().last());
        QVERIFY(m_view && m_view != first);
        QTRY_COMPARE_WITH_TIMEOUT(f.main->GetActiveView(), static_cast<CView*>(m_view), 30000);
        Make(OtherEntry);
        const QByteArray both = Contents(m_path);
        QVERIFY(both != bought);

        CCmdUI ui(ID_EDIT_UNDO);
        first->OnUpdateCommand(ui);
        QVERIFY(!ui.m_bEnabled);
        QCOMPARE(ui.m_strText, u"&Undo\tCtrl+Z"_s);
        // The window that changed it last takes its own step back; the purchase stays.
        QCOMPARE(ItemText(ID_EDIT_UNDO), u"&Undo Other Entry\tCtrl+Z"_s);
        QVERIFY(f.Command(ID_EDIT_UNDO));
        QCOMPARE(Contents(m_path), bought);
        CCmdUI redo(ID_EDIT_REDO);
        first->OnUpdateCommand(redo);
        QVERIFY(!redo.m_bEnabled);
        QCOMPARE(Contents(m_path), bought);
    }

    // Each step taken back or done again replaces the account record: the replaced
    // ones are freed once the rows show the new one, and the steps stay exact.
    void replacedRecordsAreFreed() {
        OpenWith();
        const QByteArray before = Contents(m_path);
        Make(Purchase);
        const QByteArray after = Contents(m_path);
        CTavinelDoc* doc = m_view->GetDocument();
        for (int i = 0; i < 40; ++i) {
            QVERIFY(f.Command(ID_EDIT_UNDO));
            QCOMPARE(Contents(m_path), before);
            QVERIFY(f.Command(ID_EDIT_REDO));
            QCOMPARE(Contents(m_path), after);
            QCOMPARE(doc->ReplacedRecordCount(), size_t(0));
        }
        QCOMPARE(m_view->GetListCtrl().GetItemCount(), 2);
        QCOMPARE(ItemText(ID_EDIT_UNDO), u"&Undo Stock Purchase\tCtrl+Z"_s);
    }

    // A step taken back in one of two windows on a portfolio shows in both, and the
    // record both showed before is freed.
    void anUndoShowsInTheOtherWindow() {
        OpenWith();
        CTavinelView* first = m_view;
        QVERIFY(first->GetDocTemplate()->CreateNewFrame(first->GetDocument()));
        m_view = dynamic_cast<CTavinelView*>(first->GetDocument()->GetViews().last());
        QVERIFY(m_view && m_view != first);
        QTRY_COMPARE(f.main->GetActiveView(), static_cast<CView*>(m_view));
        m_view->GetListCtrl().SelectOnly(0);
        Make(Split);
        QVERIFY(f.Command(ID_EDIT_UNDO));
        CTavinelDoc* doc = m_view->GetDocument();
        QCOMPARE(doc->ReplacedRecordCount(), size_t(0));
        const CListCtrl& list = first->GetListCtrl();
        QCOMPARE(list.GetItemCount(), 1);
        QCOMPARE(list.GetItemPtr<CTickerObj>(0), doc->m_pUserObj->m_holdings.GetHead());
        QCOMPARE(list.ItemText(0, 1), u"100"_s);
        QVERIFY(f.Command(ID_EDIT_REDO));
        QCOMPARE(first->GetListCtrl().ItemText(0, 1), u"200"_s);
        QCOMPARE(doc->ReplacedRecordCount(), size_t(0));
    }

    void aReloadFromElsewhereEndsTheSteps() {
        OpenWith();
        Make(Purchase);
        QVERIFY(f.Enabled(ID_EDIT_UNDO));
        // Another window rewrote the file: the main window has it read again.
        CTavinelDoc* doc = m_view->GetDocument();
        QVERIFY(doc->LoadFromFile());
        doc->UpdateAllViews(nullptr);
        QVERIFY(!f.Enabled(ID_EDIT_UNDO));
        QCOMPARE(ItemText(ID_EDIT_UNDO), u"&Undo\tCtrl+Z"_s);
    }
};

QTEST_MAIN(TestPortfolioUndo)
#include "test_portfolioundo.moc"
