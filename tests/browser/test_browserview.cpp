// The browser window's own behaviour, on a browser control that the test
// drives: the start on a blank page, the commands, the notifications to the
// main window, the caption and activation.
#include "browserengine.h"
#include "browserfixture.h"
#include "fakebrowsercontrol.h"
#include "profile.h"
#include "scriptedprompt.h"
#include "windowplacement.h"

#include <QLabel>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTest>

class TestBrowserView : public QObject {
    Q_OBJECT

    std::unique_ptr<CBrowserTestEnv> m_env;
    CBrowserTestApp* m_app = nullptr;
    CRecordingFrame* m_frame = nullptr;
    CProfile* m_profile = nullptr;
    CScriptedPrompt* m_prompt = nullptr;
    const QTemporaryDir* m_dir = nullptr;

    static CFakeControl* Fake(CBrowserView* view) {
        return static_cast<CFakeControl*>(view->GetBrowserControl());
    }

private slots:
    void initTestCase() {
        SetBrowserControlFactory(
            [](QWidget* parent, IBrowserEvents* events) { return new CFakeControl(parent, events); });
    }
    void init() {
        m_env = std::make_unique<CBrowserTestEnv>();
        m_app = m_env->app.get();
        m_frame = m_env->frame.get();
        m_profile = m_env->profile.get();
        m_prompt = &m_env->prompt;
        m_dir = &m_env->dir;
        QVERIFY(m_env->Exposed());
    }
    void cleanup() { m_env.reset(); }

    void startsOnABlankPageAndClearsTheSummary() {
        CBrowserView* view = m_app->OpenBrowser();
        QVERIFY(view);
        QCOMPARE(Fake(view)->m_calls, QStringList{QStringLiteral("navigate about:blank")});
        // Becoming active: the summary is emptied and the animation follows the view.
        QVERIFY(m_frame->m_messages.contains(qMakePair(int(WM_PORTFOLIO_SUMMARY), 0L)));
        QCOMPARE(m_frame->m_busy, QList<int>{0});
        QVERIFY(!view->IsNavigating());
    }

    void aLoadRunsTheAnimationAndReportsTheAddress() {
        CBrowserView* view = m_app->OpenBrowser();
        m_frame->Clear();
        Fake(view)->m_pEvents->BeforeNavigate2(QUrl(QStringLiteral("http://127.0.0.1/a.htm")));
        QVERIFY(view->IsNavigating());
        Fake(view)->m_pEvents->NavigateComplete2(QUrl(QStringLiteral("http://127.0.0.1/a.htm")));
        QVERIFY(!view->IsNavigating());
        Fake(view)->m_pEvents->DocumentComplete(QUrl(QStringLiteral("http://127.0.0.1/a.htm")));
        QCOMPARE(m_frame->m_messages,
                 (QList<QPair<int, long>>{{WM_QUOTE_BUSY, 1}, {WM_QUOTE_BUSY, 0}, {WM_ADDRESS_VISITED, 0}}));
        QCOMPARE(m_frame->m_addresses, QStringList{QStringLiteral("http://127.0.0.1/a.htm")});
    }

    void thePageTitleIsTheCaption() {
        CBrowserView* view = m_app->OpenBrowser();
        Fake(view)->Load(QUrl(QStringLiteral("http://127.0.0.1/a.htm")), QStringLiteral("Quotes of the day"));
        QCOMPARE(view->GetDocument()->GetTitle(), QStringLiteral("Quotes of the day"));
        QCOMPARE(view->GetParentFrame()->windowTitle(), QStringLiteral("Quotes of the day"));
    }

    void commands_data() {
        QTest::addColumn<UINT>("id");
        QTest::addColumn<QString>("call");
        QTest::newRow("Back") << ID_BROWSER_BACK << QStringLiteral("back");
        QTest::newRow("Forward") << ID_BROWSER_FORWARD << QStringLiteral("forward");
        QTest::newRow("Refresh") << ID_REFRESH << QStringLiteral("refresh");
        QTest::newRow("Start page") << ID_BROWSER_HOME
                                    << QStringLiteral("navigate https://finance.yahoo.com/");
        QTest::newRow("Search") << ID_BROWSER_SEARCH << QStringLiteral("navigate https://duckduckgo.com/");
        QTest::newRow("Stop") << ID_STOP << QStringLiteral("stop");
    }
    void commands() {
        QFETCH(UINT, id);
        QFETCH(QString, call);
        CBrowserView* view = m_app->OpenBrowser();
        Fake(view)->m_calls.clear();
        QVERIFY(m_frame->IsCommandEnabled(id));
        QVERIFY(m_frame->ExecuteCommand(id));
        QCOMPARE(Fake(view)->m_calls, QStringList{call});
    }

    void homeAndSearchPagesAreSettings() {
        m_profile->WriteProfileString(QStringLiteral("Settings\\Browser View"), QStringLiteral("Home Page"),
                                      QStringLiteral("http://127.0.0.1:8080/home"));
        m_profile->WriteProfileString(QStringLiteral("Settings\\Browser View"), QStringLiteral("Search Page"),
                                      QStringLiteral("http://127.0.0.1:8080/find"));
        CBrowserView* view = m_app->OpenBrowser();
        Fake(view)->m_calls.clear();
        m_frame->ExecuteCommand(ID_BROWSER_HOME);
        m_frame->ExecuteCommand(ID_BROWSER_SEARCH);
        QCOMPARE(Fake(view)->m_calls, (QStringList{QStringLiteral("navigate http://127.0.0.1:8080/home"),
                                                   QStringLiteral("navigate http://127.0.0.1:8080/find")}));
    }

    void stopEndsTheAnimationAtOnce() {
        CBrowserView* view = m_app->OpenBrowser();
        Fake(view)->m_pEvents->BeforeNavigate2(QUrl(QStringLiteral("http://127.0.0.1/slow")));
        m_frame->Clear();
        m_frame->ExecuteCommand(ID_STOP);
        QCOMPARE(m_frame->m_busy, QList<int>{0});
        QVERIFY(!view->IsNavigating());
    }

    void activationFollowsTheNavigation() {
        CBrowserView* view = m_app->OpenBrowser();
        QVERIFY(m_app->m_pPlain->OpenDocumentFile(QString()));
        CChildFrame* browserFrame = view->GetParentFrame();
        // Loading, then another window and back: the animation keeps running.
        Fake(view)->m_pEvents->BeforeNavigate2(QUrl(QStringLiteral("http://127.0.0.1/slow")));
        m_frame->Clear();
        m_frame->MDIActivate(browserFrame);
        QCOMPARE(m_frame->m_messages,
                 (QList<QPair<int, long>>{{WM_PORTFOLIO_SUMMARY, 0}, {WM_QUOTE_BUSY, 1}}));
        // Not loading: it stops.
        Fake(view)->m_pEvents->NavigateComplete2(QUrl(QStringLiteral("http://127.0.0.1/slow")));
        m_frame->MDIActivate(m_frame->GetChildFrames().at(1));
        m_frame->Clear();
        m_frame->MDIActivate(browserFrame);
        QCOMPARE(m_frame->m_messages,
                 (QList<QPair<int, long>>{{WM_PORTFOLIO_SUMMARY, 0}, {WM_QUOTE_BUSY, 0}}));
    }

    void ctrlOOpensTheWebFileDialog() {
        CBrowserView* view = m_app->OpenBrowser();
        const QString page = m_dir->filePath(QStringLiteral("page.htm"));
        m_prompt->PushFileName(page);
        Fake(view)->m_calls.clear();
        QTest::keyClick(m_frame, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(m_app->m_nPortfolioOpens, 0);
        QCOMPARE(m_prompt->fileRequests.size(), 1);
        const FileDialogRequest& r = m_prompt->fileRequests[0];
        QVERIFY(r.open);
        QVERIFY(r.defaultName.isEmpty());
        QCOMPARE(r.filter,
                 QStringLiteral("HTML Files (*.htm *.html);;Text Files (*.txt);;GIF Files (*.gif);;JPEG "
                                "Files (*.jpg *.jpeg);;AU Files (*.au);;AIFF Files (*.aif *.aiff);;XBM "
                                "Files (*.xbm);;All Files (*)"));
        QCOMPARE(Fake(view)->m_calls,
                 QStringList{QStringLiteral("navigate ") + QUrl::fromLocalFile(page).toString()});

        // Cancel goes nowhere.
        Fake(view)->m_calls.clear();
        QTest::keyClick(m_frame, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(m_prompt->fileRequests.size(), 2);
        QVERIFY(Fake(view)->m_calls.isEmpty());

        // Another window active: the command is the portfolio open again.
        QVERIFY(m_app->m_pPlain->OpenDocumentFile(QString()));
        QTest::keyClick(m_frame, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(m_app->m_nPortfolioOpens, 1);
        QCOMPARE(m_prompt->fileRequests.size(), 2);
    }

    void closingEndsTheAnimation() {
        CBrowserView* view = m_app->OpenBrowser();
        Fake(view)->m_pEvents->BeforeNavigate2(QUrl(QStringLiteral("http://127.0.0.1/slow")));
        const int destroyed = CFakeControl::s_nDestroyed;
        m_frame->Clear();
        view->GetParentFrame()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_COMPARE_WITH_TIMEOUT(CFakeControl::s_nDestroyed, destroyed + 1, 30000);
        QVERIFY(!m_frame->m_busy.isEmpty());
        QCOMPARE(m_frame->m_busy.last(), 0);
        QVERIFY(m_app->m_pBrowser->GetDocuments().empty());
    }

    void theWindowComesBackWhereItWas() {
        CBrowserView* first = m_app->OpenBrowser();
        CChildFrame* frame = first->GetParentFrame();
        frame->setGeometry(30, 40, 320, 240);
        SaveWindowPlacement(*m_profile, frame, QStringLiteral("tavbrowser"));
        frame->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CBrowserView* second = m_app->OpenBrowser();
        QCOMPARE(second->GetParentFrame()->geometry(), QRect(30, 40, 320, 240));
    }

    void anEngineThatCannotStartSaysSo() {
        SetBrowserControlFactory([](QWidget*, IBrowserEvents*) { return nullptr; });
        CBrowserView* view = m_app->OpenBrowser();
        SetBrowserControlFactory(
            [](QWidget* parent, IBrowserEvents* events) { return new CFakeControl(parent, events); });
        QVERIFY(view);
        QVERIFY(!view->GetBrowserControl());
        // Its commands do nothing, and nothing breaks.
        QVERIFY(m_frame->ExecuteCommand(ID_BROWSER_BACK));
        QVERIFY(m_frame->ExecuteCommand(ID_STOP));
        QVERIFY(!view->findChild<QLabel*>()->text().isEmpty());
    }
};

QTEST_MAIN(TestBrowserView)
#include "test_browserview.moc"
