// The start-up benchmark's report (TAVINEL_STARTUP_REPORT): written once the main window has
// been painted with its children, not merely shown.

#include "startupreport.h"

#include <QFile>
#include <QMainWindow>
#include <QPaintEvent>
#include <QTemporaryDir>
#include <QTest>

#include <ctime>

namespace {

qint64 MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// Notes when it was first painted.
class CPaintStamp : public QWidget {
public:
    using QWidget::QWidget;
    qint64 m_nFirstPaint = 0;

protected:
    void paintEvent(QPaintEvent*) override {
        if (m_nFirstPaint == 0)
            m_nFirstPaint = MonotonicNs();
    }
};

} // namespace

class TestStartupReport : public QObject {
    Q_OBJECT

private slots:
    void writtenAfterTheFirstPaint() {
        QTemporaryDir dir;
        const QString report = dir.filePath(QStringLiteral("started"));
        qputenv("TAVINEL_STARTUP_REPORT", QFile::encodeName(report));
        QMainWindow window;
        auto* inside = new CPaintStamp;
        window.setCentralWidget(inside);
        window.resize(400, 300);
        window.show();
        ArmStartupReport(&window);
        QTRY_VERIFY_WITH_TIMEOUT(QFile(report).size() > 0, 30000);
        qunsetenv("TAVINEL_STARTUP_REPORT");
        QFile f(report);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> parts = f.readLine().trimmed().split(' ');
        QCOMPARE(parts.size(), 5);
        // The child was painted, and before the moment the report gives.
        QVERIFY(inside->m_nFirstPaint > 0);
        QVERIFY(inside->m_nFirstPaint < parts[0].toLongLong());
        // The report closes the window: the program ends there.
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestStartupReport)
#include "test_startupreport.moc"
