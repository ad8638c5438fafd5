// SIGTERM and SIGHUP end the program whatever is on the screen: a message box
// up (the start-up "cannot be opened", a download failure), a dialog with a box
// above it, or a box that comes up while the program ends.

#include "qtprompt.h"
#include "quitsignals.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <csignal>
#include <unistd.h>

namespace {

// Runs action once a modal window of type T is up, checking on the event loop.
template <class T, class F> void OnceUp(F action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(modal);
        }
    });
    timer->start();
}

// A box still up after 30 s is closed by the test, which then fails.
struct CBoxDeadline {
    bool expired = false;
    CBoxDeadline() {
        QTimer::singleShot(30000, [this] {
            expired = true;
            while (QWidget* modal = QApplication::activeModalWidget())
                modal->close();
        });
    }
};

} // namespace

class TestQuitSignals : public QObject {
    Q_OBJECT
private slots:
    void signalWhileAMessageBoxIsUp_data() {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
    }
    void signalWhileAMessageBoxIsUp() {
        QFETCH(int, signal);
        bool ending = false;
        int quits = 0;
        CQuitSignals quitSignals([&] { ending = true; }, [&] { return ++quits > 0; });
        CQtPrompt prompt;
        OnceUp<QMessageBox>([signal](QMessageBox*) { ::kill(::getpid(), signal); });
        CBoxDeadline deadline;
        prompt.MessageBox(QStringLiteral("The file cannot be opened."), MB_OK | MB_ICONEXCLAMATION);
        QVERIFY(!deadline.expired);
        QVERIFY(ending);
        QVERIFY(quitSignals.Requested());
        // The exit runs once the box has gone, and once.
        QTRY_COMPARE_WITH_TIMEOUT(quits, 1, 30000);
        // A box that comes up while the program ends goes too, as Escape answers it.
        QCOMPARE(prompt.MessageBox(QStringLiteral("Save over it?"), MB_YESNO | MB_ICONQUESTION), IDNO);
        QVERIFY(!deadline.expired);
        QCOMPARE(quits, 1);
    }

    // A dialog with a box above it: both go, the exit runs after them.
    void signalWhileADialogAndABoxAreUp() {
        int quits = 0;
        bool dialogDone = false;
        CQuitSignals quitSignals([] {},
                                 [&] {
                                     // Only once both windows have returned.
                                     return dialogDone && ++quits > 0;
                                 });
        CQtPrompt prompt;
        QDialog dialog;
        OnceUp<QDialog>([&prompt](QDialog*) {
            OnceUp<QMessageBox>([](QMessageBox*) { ::kill(::getpid(), SIGTERM); });
            prompt.MessageBox(QStringLiteral("Asynchronous Download Failed"), MB_OK | MB_ICONEXCLAMATION);
        });
        CBoxDeadline deadline;
        QCOMPARE(dialog.exec(), int(QDialog::Rejected));
        dialogDone = true;
        QVERIFY(!deadline.expired);
        QTRY_COMPARE_WITH_TIMEOUT(quits, 1, 30000);
    }

    // Early in the start there is no main window to close: the exit is tried
    // again until it runs.
    void exitTriedUntilItRuns() {
        int tries = 0;
        CQuitSignals quitSignals([] {}, [&] { return ++tries == 3; });
        ::kill(::getpid(), SIGTERM);
        QTRY_COMPARE_WITH_TIMEOUT(tries, 3, 30000);
    }
};

QTEST_MAIN(TestQuitSignals)
#include "test_quitsignals.moc"
