// The running program's prompt service: real message boxes and file dialogs,
// answered here by pressing their keys.

#include "qtprompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

namespace {

// Runs action on the next modal dialog of type T once it is open.
template <class T, class F> void WhenOpen(F action) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(dialog);
        }
    });
    timer->start();
}

} // namespace

class TestQtPrompt : public QObject {
    Q_OBJECT
private slots:
    void messageBoxes_data() {
        QTest::addColumn<int>("type");
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("buttons");
        QTest::newRow("ok") << (MB_OK | MB_ICONEXCLAMATION) << IDOK << int(QMessageBox::Warning) << 1;
        QTest::newRow("yes is the default")
            << (MB_YESNO | MB_ICONQUESTION) << IDYES << int(QMessageBox::Question) << 2;
        QTest::newRow("no is the default")
            << (MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2) << IDNO << int(QMessageBox::Question) << 2;
        QTest::newRow("ok cancel") << (MB_OKCANCEL | MB_ICONINFORMATION) << IDOK
                                   << int(QMessageBox::Information) << 2;
        QTest::newRow("stop") << (MB_OK | MB_ICONSTOP) << IDOK << int(QMessageBox::Critical) << 1;
    }
    void messageBoxes() {
        QFETCH(int, type);
        QFETCH(int, answer);
        QFETCH(int, icon);
        QFETCH(int, buttons);
        CQtPrompt prompt;
        QString seenText;
        QString seenTitle;
        int seenIcon = -1;
        int seenButtons = 0;
        WhenOpen<QMessageBox>([&](QMessageBox* box) {
            seenText = box->text();
            seenTitle = box->windowTitle();
            seenIcon = box->icon();
            seenButtons = int(box->buttons().size());
            QTest::keyClick(box, Qt::Key_Return); // the default button
        });
        QCOMPARE(prompt.MessageBox(QStringLiteral("Name required."), type), answer);
        QCOMPARE(seenText, QStringLiteral("Name required."));
        QCOMPARE(seenTitle, QStringLiteral("Tavinel"));
        QCOMPARE(seenIcon, icon);
        QCOMPARE(seenButtons, buttons);
    }

    void captionOfItsOwn() {
        CQtPrompt prompt;
        QString title;
        WhenOpen<QMessageBox>([&](QMessageBox* box) {
            title = box->windowTitle();
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(prompt.MessageBox(QStringLiteral("x"), MB_YESNO, QStringLiteral("Create New Portfolio")),
                 IDNO);
        QCOMPARE(title, QStringLiteral("Create New Portfolio"));
    }

    void fileDialogReturnsTheChosenPath() {
        QTemporaryDir dir;
        QFile(dir.filePath(QStringLiteral("Retire.tvp"))).open(QIODevice::WriteOnly);
        CQtPrompt prompt;
        FileDialogRequest request;
        request.title = QStringLiteral("Open Portfolio File");
        request.filter = QStringLiteral("Portfolio Files (*.tvp);;All Files (*)");
        request.directory = dir.path();
        QString title;
        WhenOpen<QFileDialog>([&](QFileDialog* dialog) {
            title = dialog->windowTitle();
            dialog->selectFile(QStringLiteral("Retire.tvp"));
            // selectFile leaves the name box alone while it has the focus, which it may have by now.
            if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QStringLiteral("Retire.tvp"));
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QCOMPARE(prompt.FileDialog(request), dir.filePath(QStringLiteral("Retire.tvp")));
        QCOMPARE(title, QStringLiteral("Open Portfolio File"));

        WhenOpen<QFileDialog>([](QFileDialog* dialog) { dialog->reject(); });
        QVERIFY(prompt.FileDialog(request).isEmpty());
    }
};

QTEST_MAIN(TestQtPrompt)
#include "test_qtprompt.moc"
