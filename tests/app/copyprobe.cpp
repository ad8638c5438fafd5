// One copy of Tavinel for the tests of two copies on one file: the application
// object and main window as the program builds them, driven by lines on standard
// input, its questions answered from the script and written to standard output.
//
//   answer N            the next question is answered N (6 yes, 7 no)
//   open PATH           opens a file as the recent file list does
//   buy TICKER N PRICE  a purchase through the active portfolio window's dialog
//   close               closes every window
// Each command ends with the line "done"; each question asked is a line
// "asked <text>" with its line breaks written as "\n".

#include "commandids.h"
#include "mainframe.h"
#include "profile.h"
#include "prompt.h"
#include "tavinelapp.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSocketNotifier>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

class CLoggedPrompt : public IPrompt {
public:
    QList<int> answers;
    int MessageBox(const QString& text, int type, const QString&) override {
        QString line = text;
        line.replace(u'\n', QStringLiteral("\\n"));
        std::printf("asked %s\n", line.toUtf8().constData());
        std::fflush(stdout);
        if (!answers.isEmpty())
            return answers.takeFirst();
        return (type & 0x0F) == MB_YESNO ? IDYES : IDOK;
    }
    QString FileDialog(const FileDialogRequest&) override { return QString(); }
};

void Buy(CMainFrame& frame, const QStringList& words) {
    QTimer::singleShot(0, [words] {
        auto* dlg = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!dlg)
            return;
        const QStringList values{words.value(1), words.value(2), words.value(3), QStringLiteral("0")};
        for (int i = 0; i < values.size(); ++i) {
            if (auto* edit = dlg->findChild<QLineEdit*>(QString::number(1014 + i))) {
                edit->setFocus();
                edit->selectAll();
                QTest::keyClicks(edit, values[i]);
            }
        }
        if (auto* ok = dlg->findChild<QPushButton*>(QStringLiteral("1")))
            QTest::mouseClick(ok, Qt::LeftButton);
    });
    frame.ExecuteCommand(ID_STOCK_PURCHASE);
}

} // namespace

int main(int argc, char** argv) {
    QApplication qapp(argc, argv);
    CProfile profile;
    CLoggedPrompt prompt;
    CTavinelApp app(profile, prompt);
    if (!app.InitInstance())
        return 2;
    app.GetMainFrame()->show();

    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &qapp, [&] {
        std::string raw;
        if (!std::getline(std::cin, raw)) {
            QApplication::quit();
            return;
        }
        const QString line = QString::fromStdString(raw);
        const QStringList words = line.split(u' ');
        const QString command = words.value(0);
        if (command == u"answer")
            prompt.answers.append(words.value(1).toInt());
        else if (command == u"open")
            std::printf("opened %d\n", app.OpenDocumentFile(line.mid(5)) ? 1 : 0);
        else if (command == u"buy")
            Buy(*app.GetMainFrame(), words);
        else if (command == u"close")
            app.CloseAllDocuments();
        std::printf("done\n");
        std::fflush(stdout);
    });
    const int rc = QApplication::exec();
    app.CloseAllDocuments();
    return rc;
}
