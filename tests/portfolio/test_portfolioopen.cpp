// A portfolio already open comes to the front when it is opened again by path
// (recent files, command line), and a window's rows follow its document when
// that reads its file again.

#include "portfoliofixture.h"

#include <QDir>
#include <QMdiArea>

using namespace Qt::StringLiterals;

class TestPortfolioOpen : public QObject {
    Q_OBJECT
    CPortfolioFixture f;

private slots:
    void init() { f.Init(); }
    void cleanup() { f.Cleanup(); }

    void openAgainActivatesTheWindow() {
        const QString a = f.MakePortfolio(u"Alpha"_s, 100, {{u"IBM"_s, 1, 1}});
        const QString b = f.MakePortfolio(u"Beta"_s, 200);
        CTavinelView* first = f.Open(a);
        QVERIFY(first && f.Open(b));
        QVERIFY(!first->IsActive());
        // The same file by another spelling of its path.
        const QString again = QDir(f.dir->path()).filePath(u"./Alpha.tvp"_s);
        CDocument* doc = f.app->OpenDocumentFile(again);
        QCOMPARE(doc, first->GetDocument());
        QCOMPARE(f.main->GetChildFrames().size(), 2);
        QCOMPARE(f.app->m_pPortfolio->GetDocuments().size(), size_t(2));
        QVERIFY(first->IsActive());
        QCOMPARE(f.main->MDIGetActive(), first->GetParentFrame());
    }

    void reloadedFileShowsInTheRows() {
        const QString path = f.MakePortfolio(u"Reload"_s, 100, {{u"IBM"_s, 1, 1}});
        CTavinelView* view = f.Open(path);
        QVERIFY(view);
        // Another window rewrites the file, then the document reads it again.
        f.MakePortfolio(u"Reload"_s, 300, {{u"MSFT"_s, 2, 2}, {u"INTC"_s, 3, 3}});
        auto* doc = view->GetDocument();
        QVERIFY(doc->LoadFromFile());
        doc->UpdateAllViews(nullptr);
        QCOMPARE(view->GetListCtrl().GetItemCount(), 2);
        QCOMPARE(view->GetTickerList(), u"MSFT,INTC"_s);
        QCOMPARE(view->GetUserObj()->m_dCash, 300.0);
        QCOMPARE(view->GetListCtrl().GetItemPtr<CTickerObj>(0)->m_strTicker, u"INTC"_s);
    }
};

QTEST_MAIN(TestPortfolioOpen)
#include "test_portfolioopen.moc"
