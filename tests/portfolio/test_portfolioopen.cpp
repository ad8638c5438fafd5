// Opening a portfolio that is already open in a portfolio window activates that
// window, whichever way it is opened, so no second window writes over it.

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

    void openAgainActivatesTheWindow_data() {
        QTest::addColumn<bool>("throughApplication");
        QTest::newRow("Open command and workspace: the document type") << false;
        QTest::newRow("recent files and command line: the application") << true;
    }
    void openAgainActivatesTheWindow() {
        QFETCH(bool, throughApplication);
        const QString a = f.MakePortfolio(u"Alpha"_s, 100, {{u"IBM"_s, 1, 1}});
        const QString b = f.MakePortfolio(u"Beta"_s, 200);
        CTavinelView* first = f.Open(a);
        QVERIFY(first && f.Open(b));
        QVERIFY(!first->IsActive());
        // The same file by another spelling of its path.
        const QString again = QDir(f.dir->path()).filePath(u"./Alpha.tvp"_s);
        CDocument* doc = throughApplication ? f.app->OpenDocumentFile(again)
                                            : f.app->m_pPortfolio->OpenDocumentFile(again);
        QCOMPARE(doc, first->GetDocument());
        QCOMPARE(f.main->GetChildFrames().size(), 2);
        QCOMPARE(f.app->m_pPortfolio->GetDocuments().size(), size_t(2));
        QVERIFY(first->IsActive());
        QCOMPARE(f.main->MDIGetActive(), first->GetParentFrame());
    }

    void changesOfTheWindowSurviveOpeningAgain() {
        const QString a = f.MakePortfolio(u"Keep"_s, 100);
        CTavinelView* view = f.Open(a);
        QVERIFY(view);
        WhenDialog([](QDialog* dlg) {
            Type(dlg, 1012, u"555"_s);
            Press(dlg, 1);
        });
        QVERIFY(f.Command(ID_PORTFOLIO_PROPERTIES));
        QCOMPARE(f.app->m_pPortfolio->OpenDocumentFile(a), view->GetDocument());
        // Another change from the one window: nothing older overwrites it.
        WhenDialog([](QDialog* dlg) {
            Type(dlg, 1012, u"777"_s);
            Press(dlg, 1);
        });
        QVERIFY(f.Command(ID_PORTFOLIO_PROPERTIES));
        QCOMPARE(CPortfolioFixture::ReadBack(a)->m_dCash, 777.0);
        QCOMPARE(f.main->GetChildFrames().size(), 1);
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

    void aTypeMayOpenAWindowEachTime() {
        const QString a = f.MakePortfolio(u"Twice"_s, 100);
        f.app->m_pPortfolio->SetActivateOpenDocument(false);
        CDocument* one = f.app->m_pPortfolio->OpenDocumentFile(a);
        CDocument* two = f.app->m_pPortfolio->OpenDocumentFile(a);
        QVERIFY(one && two && one != two);
        QCOMPARE(f.main->GetChildFrames().size(), 2);
    }
};

QTEST_MAIN(TestPortfolioOpen)
#include "test_portfolioopen.moc"
