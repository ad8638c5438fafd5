// The browser window on the real web engine, offscreen, against pages served
// on the loopback address by the test itself.
#include "browserengine.h"
#include "browserfixture.h"
#include "profile.h"
#include "scriptedprompt.h"

#include <QApplication>
#include <QFile>
#include <QOpenGLContext>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

namespace {

// Answers GET /a.htm and /b.htm with small pages; /slow.htm is never answered
// until the test lets it go.
class CPageServer : public QObject {
public:
    CPageServer() {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { OnRequest(socket); });
        });
    }
    bool Listen() { return m_server.listen(QHostAddress::LocalHost); }
    QUrl Url(const QString& path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1/%2").arg(m_server.serverPort()).arg(path));
    }
    int SlowRequests() const { return m_nSlow; }

private:
    void OnRequest(QTcpSocket* socket) {
        m_buffers[socket] += socket->readAll();
        const QByteArray& request = m_buffers[socket];
        if (!request.contains("\r\n\r\n"))
            return;
        const QByteArray path = request.split(' ').value(1);
        m_buffers.remove(socket);
        if (path == "/slow.htm") {
            ++m_nSlow;
            return; // kept open, unanswered
        }
        QByteArray body;
        if (path == "/a.htm")
            body = "<html><head><title>Page A</title></head><body><a href='b.htm'>to B</a></body></html>";
        else if (path == "/b.htm")
            body = "<html><head><title>Page B</title></head><body>B</body></html>";
        const QByteArray status = body.isEmpty() ? "404 Not Found" : "200 OK";
        if (body.isEmpty())
            body = "<html><head><title>Missing</title></head><body>no such page</body></html>";
        socket->write("HTTP/1.1 " + status + "\r\nContent-Type: text/html\r\nContent-Length: " +
                      QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    int m_nSlow = 0;
};

bool EngineInProcess() {
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libQt6WebEngineCore");
}

constexpr int kLoadTimeout = 15000;

} // namespace

class TestWebBrowser : public QObject {
    Q_OBJECT

    std::unique_ptr<CBrowserTestEnv> m_env;
    CBrowserTestApp* m_app = nullptr;
    CRecordingFrame* m_frame = nullptr;
    CPageServer m_server;
    CBrowserView* m_pView = nullptr;

    // Navigates and waits until the page reported its address.
    bool Load(const QUrl& url) {
        m_frame->Clear();
        m_pView->Navigate2(url);
        return QTest::qWaitFor([&] { return m_frame->m_addresses.contains(url.toString()); }, kLoadTimeout);
    }
    QString Caption() const { return m_pView->GetParentFrame()->windowTitle(); }

private slots:
    void initTestCase() {
        QVERIFY(m_server.Listen());
        m_env = std::make_unique<CBrowserTestEnv>();
        m_app = m_env->app.get();
        m_frame = m_env->frame.get();
        QVERIFY(m_env->Exposed());
    }
    void cleanupTestCase() { m_env.reset(); }

    void theEngineWaitsForTheFirstBrowserWindow() {
        QVERIFY(!IsBrowserEngineLoaded());
        QVERIFY(!EngineInProcess());
        // No shared graphics context either, so no OpenGL driver, until then.
        QVERIFY(!QOpenGLContext::globalShareContext());
        QVERIFY(!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts));
        QVERIFY(m_app->m_pPlain->OpenDocumentFile(QString()));
        QVERIFY(!EngineInProcess());
        QVERIFY(!QOpenGLContext::globalShareContext());
        m_pView = m_app->OpenBrowser();
        QVERIFY(m_pView);
        QVERIFY(m_pView->GetBrowserControl());
        QVERIFY(IsBrowserEngineLoaded());
        QVERIFY(EngineInProcess());
        QVERIFY(QOpenGLContext::globalShareContext());
        if (geteuid() == 0)
            QCOMPARE(qgetenv("QTWEBENGINE_DISABLE_SANDBOX"), QByteArray("1"));
    }

    void startsBlank() {
        QVERIFY(m_pView);
        QTRY_VERIFY_WITH_TIMEOUT(m_frame->m_addresses.contains(QStringLiteral("about:blank")), kLoadTimeout);
        QCOMPARE(m_pView->GetBrowserControl()->LocationURL(), QUrl(QStringLiteral("about:blank")));
        QVERIFY(!m_pView->IsNavigating());
    }

    void aPageLoadsWithItsTitleAndTheAnimationAroundIt() {
        QVERIFY(Load(m_server.Url(QStringLiteral("a.htm"))));
        QTRY_COMPARE_WITH_TIMEOUT(Caption(), QStringLiteral("Page A"), kLoadTimeout);
        QVERIFY(m_frame->m_busy.size() >= 2);
        QCOMPARE(m_frame->m_busy.first(), 1);
        QCOMPARE(m_frame->m_busy.last(), 0);
        QVERIFY(!m_pView->IsNavigating());
        // The address comes after the animation stopped.
        const auto busyOff = m_frame->m_messages.lastIndexOf(qMakePair(int(WM_QUOTE_BUSY), 0L));
        const auto visited = m_frame->m_messages.indexOf(qMakePair(int(WM_ADDRESS_VISITED), 0L));
        QVERIFY(busyOff >= 0 && visited > busyOff);
    }

    void backAndForward() {
        QVERIFY(Load(m_server.Url(QStringLiteral("b.htm"))));
        QTRY_COMPARE_WITH_TIMEOUT(Caption(), QStringLiteral("Page B"), kLoadTimeout);
        m_frame->Clear();
        QVERIFY(m_frame->ExecuteCommand(ID_BROWSER_BACK));
        QTRY_COMPARE_WITH_TIMEOUT(Caption(), QStringLiteral("Page A"), kLoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_frame->m_addresses.contains(m_server.Url(QStringLiteral("a.htm")).toString()), kLoadTimeout);
        m_frame->Clear();
        QVERIFY(m_frame->ExecuteCommand(ID_BROWSER_FORWARD));
        QTRY_COMPARE_WITH_TIMEOUT(Caption(), QStringLiteral("Page B"), kLoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_frame->m_addresses.contains(m_server.Url(QStringLiteral("b.htm")).toString()), kLoadTimeout);
        QCOMPARE(m_pView->GetBrowserControl()->LocationURL(), m_server.Url(QStringLiteral("b.htm")));
    }

    void stopDuringALoad() {
        m_frame->Clear();
        const int before = m_server.SlowRequests();
        m_pView->Navigate2(m_server.Url(QStringLiteral("slow.htm")));
        QTRY_VERIFY_WITH_TIMEOUT(m_server.SlowRequests() > before, kLoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(m_frame->m_busy.contains(1), kLoadTimeout);
        QVERIFY(m_pView->IsNavigating());
        QCOMPARE(m_frame->m_busy.last(), 1);
        QVERIFY(m_frame->ExecuteCommand(ID_STOP));
        QCOMPARE(m_frame->m_busy.last(), 0);
        QVERIFY(!m_pView->IsNavigating());
        // The page shown stays where it was.
        QTest::qWait(100);
        QCOMPARE(m_frame->m_busy.last(), 0);
        QVERIFY(!m_frame->m_addresses.contains(m_server.Url(QStringLiteral("slow.htm")).toString()));
    }

    void activationClearsTheSummary() {
        CChildFrame* browserFrame = m_pView->GetParentFrame();
        CChildFrame* other = m_frame->GetChildFrames().first();
        QVERIFY(other != browserFrame);
        m_frame->MDIActivate(other);
        m_frame->Clear();
        m_frame->MDIActivate(browserFrame);
        QCOMPARE(m_frame->m_messages,
                 (QList<QPair<int, long>>{{WM_PORTFOLIO_SUMMARY, 0}, {WM_QUOTE_BUSY, 0}}));
    }

    void ctrlOOpensALocalFile() {
        const QString page = m_env->dir.filePath(QStringLiteral("local.htm"));
        QFile f(page);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("<html><head><title>Local page</title></head><body>here</body></html>");
        f.close();
        m_env->prompt.PushFileName(page);
        m_frame->Clear();
        QTest::keyClick(m_frame, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(m_env->prompt.fileRequests.size(), 1);
        QVERIFY(
            m_env->prompt.fileRequests[0].filter.startsWith(QLatin1String("HTML Files (*.htm *.html);;")));
        QCOMPARE(m_app->m_nPortfolioOpens, 0);
        QTRY_COMPARE_WITH_TIMEOUT(Caption(), QStringLiteral("Local page"), kLoadTimeout);
        QTRY_VERIFY_WITH_TIMEOUT(m_frame->m_addresses.contains(QUrl::fromLocalFile(page).toString()),
                                 kLoadTimeout);
    }

    void closingEndsTheAnimation() {
        m_pView->Navigate2(m_server.Url(QStringLiteral("slow.htm")));
        QTRY_VERIFY_WITH_TIMEOUT(m_pView->IsNavigating(), kLoadTimeout);
        m_frame->Clear();
        m_pView->GetParentFrame()->close();
        m_pView = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QTRY_VERIFY_WITH_TIMEOUT(m_app->m_pBrowser->GetDocuments().empty(), 30000);
        QVERIFY(!m_frame->m_busy.isEmpty());
        QCOMPARE(m_frame->m_busy.last(), 0);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTEST_SET_MAIN_SOURCE_PATH
    TestWebBrowser test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_webbrowser.moc"
