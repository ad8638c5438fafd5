// The desktop notifications of the stock watch alarms, sent over a private
// session bus of the test's own to a notification service the test records.

#include "dbusnotifier.h"
#include "watchfixture.h"

#include <QDBusConnection>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Stands in for the desktop's notification service: keeps every message.
class CRecordingNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Shown {
        QString app;
        QString summary;
        QString body;
    };
    QList<Shown> shown;

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout) {
        Q_UNUSED(replaces);
        Q_UNUSED(icon);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        shown.append({app, summary, body});
        return uint(shown.size());
    }
};

namespace {

const QString kSounds = u"Settings\\Alarm Sound"_s;
const QString kMark = u"-- mark --"_s;

QByteArray IbmAt(const char* price) {
    return QByteArray("\"IBM\",") + price + ",\"11/10/1998\",\"4:01PM\",+1,49,51,48,100";
}

} // namespace

class TestAlarmNotify : public QObject {
    Q_OBJECT

    QTemporaryDir m_busDir;
    QProcess m_daemon;
    QString m_strAddress;
    CRecordingNotifications m_service;
    std::unique_ptr<CWatchFixture> m_fx;
    std::unique_ptr<CDBusNotifier> m_notifier;

    // What the service got up to now: the messages sent before a mark sent last
    // have all arrived once the mark has (one connection keeps its order).
    QStringList Shown() {
        m_notifier->Notify(kMark, QString());
        const auto marked = [this] {
            return !m_service.shown.isEmpty() && m_service.shown.last().summary == kMark;
        };
        if (!QTest::qWaitFor(marked, 10000))
            return {u"no mark"_s};
        QStringList out;
        for (const auto& s : m_service.shown) {
            if (s.summary != kMark)
                out << s.summary + u" | "_s + s.body;
        }
        m_service.shown.clear();
        return out;
    }

private slots:
    void initTestCase() {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QVERIFY(m_busDir.isValid());
        const QString config = m_busDir.filePath(u"session.conf"_s);
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                   " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                   "<busconfig><type>session</type><listen>unix:dir=" +
                   m_busDir.path().toUtf8() +
                   "</listen><auth>EXTERNAL</auth>"
                   "<policy context=\"default\"><allow send_destination=\"*\"/><allow own=\"*\"/><allow "
                   "receive_sender=\"*\"/></policy>"
                   "</busconfig>\n");
        file.close();
        m_daemon.start(u"dbus-daemon"_s, {u"--config-file="_s + config, u"--print-address"_s, u"--nofork"_s});
        QVERIFY2(m_daemon.waitForStarted(30000), "dbus-daemon (Debian package dbus) does not start");
        QTRY_VERIFY_WITH_TIMEOUT(m_daemon.canReadLine(), 30000);
        m_strAddress = QString::fromUtf8(m_daemon.readLine()).trimmed();
        QVERIFY(m_strAddress.startsWith(u"unix:"_s));
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_strAddress.toUtf8());

        QDBusConnection bus = QDBusConnection::connectToBus(m_strAddress, u"service"_s);
        QVERIFY(bus.isConnected());
        QVERIFY(bus.registerObject(u"/org/freedesktop/Notifications"_s, &m_service,
                                   QDBusConnection::ExportAllSlots));
        QVERIFY(bus.registerService(u"org.freedesktop.Notifications"_s));
    }
    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(u"service"_s);
        m_daemon.terminate();
        m_daemon.waitForFinished(30000);
    }
    void init() {
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_strAddress.toUtf8());
        m_service.shown.clear();
        m_notifier = std::make_unique<CDBusNotifier>(u"Tavinel"_s);
        m_fx = std::make_unique<CWatchFixture>();
        m_fx->notifier = m_notifier.get();
        QVERIFY(m_fx->StartQuotes());
    }
    void cleanup() {
        m_fx.reset();
        m_notifier.reset();
    }

    void namesTickerPriceAndAlarm_data();
    void namesTickerPriceAndAlarm();
    void oncePerCrossing();
    void settingOff();
    void noServiceNoBus_data();
    void noServiceNoBus();
};

void TestAlarmNotify::namesTickerPriceAndAlarm_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("high") << IbmAt("50")
                          << QStringList{u"High alarm: IBM | IBM at 50.00 reached its high alarm of 40.00"_s};
    QTest::newRow("at the high alarm")
        << IbmAt("40") << QStringList{u"High alarm: IBM | IBM at 40.00 reached its high alarm of 40.00"_s};
    QTest::newRow("low") << IbmAt("7.25")
                         << QStringList{u"Low alarm: IBM | IBM at 7.25 reached its low alarm of 10.00"_s};
    QTest::newRow("between") << IbmAt("20") << QStringList{};
}

void TestAlarmNotify::namesTickerPriceAndAlarm() {
    QFETCH(QByteArray, line);
    QFETCH(QStringList, shown);
    m_fx->server->SetLine(u"IBM"_s, line);
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 40, 10, 20}}));
    QVERIFY(view);
    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(Shown(), shown);
    // The message comes from the program by name.
    m_notifier->Notify(u"x"_s, QString());
    QTRY_COMPARE_WITH_TIMEOUT(m_service.shown.size(), 1, 30000);
    QCOMPARE(m_service.shown.first().app, u"Tavinel"_s);
}

void TestAlarmNotify::oncePerCrossing() {
    // MSFT stays below its low alarm all along; IBM crosses its high one twice.
    m_fx->server->SetLine(u"MSFT"_s, "\"MSFT\",5,\"11/10/1998\",\"4:01PM\",-1,6,6,5,100");
    m_fx->server->SetLine(u"IBM"_s, IbmAt("50"));
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 40, 10, 20}, {u"MSFT"_s, 40, 10, 20}}));
    QVERIFY(view);
    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(Shown(), (QStringList{u"High alarm: IBM | IBM at 50.00 reached its high alarm of 40.00"_s,
                                   u"Low alarm: MSFT | MSFT at 5.00 reached its low alarm of 10.00"_s}));
    // Still past the alarms, at another price too: nothing new.
    QVERIFY(m_fx->RefreshAndWait(view));
    m_fx->server->SetLine(u"IBM"_s, IbmAt("52"));
    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(Shown(), QStringList{});
    // Back between the alarms, then past the high one anew.
    m_fx->server->SetLine(u"IBM"_s, IbmAt("30"));
    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(Shown(), QStringList{});
    m_fx->server->SetLine(u"IBM"_s, IbmAt("41.5"));
    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(Shown(), QStringList{u"High alarm: IBM | IBM at 41.50 reached its high alarm of 40.00"_s});
    // Alarm off and on again counts as a new crossing, as its sound does.
    CWatchFixture::Select(view, {0});
    view->OnAlarmOnOff();
    view->OnAlarmOnOff();
    QCOMPARE(Shown(), QStringList{u"High alarm: IBM | IBM at 41.50 reached its high alarm of 40.00"_s});
}

void TestAlarmNotify::settingOff() {
    m_fx->app.profile.WriteProfileInt(kSounds, u"Alarm Notify"_s, 0);
    m_fx->server->SetLine(u"IBM"_s, IbmAt("50"));
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 40, 10, 20}}));
    QVERIFY(view);
    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(Shown(), QStringList{});
    // The sound still plays: the setting is about the notifications only.
    QTRY_COMPARE_WITH_TIMEOUT(m_fx->sounds.played.size(), 1, 30000);
    // Turned on while the price stays past the alarm: nothing already reached is told.
    m_fx->app.profile.WriteProfileInt(kSounds, u"Alarm Notify"_s, 1);
    QVERIFY(m_fx->RefreshAndWait(view));
    QCOMPARE(Shown(), QStringList{});
}

void TestAlarmNotify::noServiceNoBus_data() {
    QTest::addColumn<QByteArray>("address");
    QTest::newRow("no session bus") << QByteArray();
    QTest::newRow("bus gone") << QByteArray("unix:path=/nonexistent/tavinel-test-bus");
}

void TestAlarmNotify::noServiceNoBus() {
    QFETCH(QByteArray, address);
    if (address.isEmpty())
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", m_busDir.filePath(u"none"_s).toUtf8());
    CDBusNotifier offline(u"Tavinel"_s);
    m_fx->notifier = &offline;
    m_fx->server->SetLine(u"IBM"_s, IbmAt("50"));
    CStockWatchView* view = m_fx->Open(m_fx->MakeWatch({{u"IBM"_s, 40, 10, 20}}));
    qputenv("XDG_RUNTIME_DIR", runtime);
    QVERIFY(view);
    QVERIFY(m_fx->RefreshAndWait(view));
    // The window goes on as ever: its row, its sound, no message box.
    QCOMPARE(view->GetListCtrl().GetItemText(0, 2), u"50.00"_s);
    QTRY_COMPARE_WITH_TIMEOUT(m_fx->sounds.played.size(), 1, 30000);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    m_fx.reset();
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_strAddress.toUtf8());
    // Nothing reached the service on the test's bus either.
    QCOMPARE(Shown(), QStringList{});
}

QTEST_MAIN(TestAlarmNotify)
#include "test_alarmnotify.moc"
