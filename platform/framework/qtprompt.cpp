#include "qtprompt.h"

#include "captionroom.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>

namespace platform {
namespace {

QWidget* Owner() {
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

} // namespace
} // namespace platform

int CQtPrompt::MessageBox(const QString& text, int type, const QString& caption) {
    QMessageBox box(platform::Owner());
    box.setWindowTitle(caption.isEmpty() ? m_strCaption : caption);
    box.setText(text);
    switch (type & 0xF0) {
    case MB_ICONSTOP:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONINFORMATION:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    QList<QMessageBox::StandardButton> buttons;
    switch (type & 0x0F) {
    case MB_OKCANCEL:
        buttons = {QMessageBox::Ok, QMessageBox::Cancel};
        break;
    case MB_YESNOCANCEL:
        buttons = {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel};
        break;
    case MB_YESNO:
        buttons = {QMessageBox::Yes, QMessageBox::No};
        break;
    default:
        buttons = {QMessageBox::Ok};
        break;
    }
    for (QMessageBox::StandardButton b : buttons)
        box.addButton(b);
    const int defaultIndex = (type & MB_DEFBUTTON2) ? 1 : 0;
    box.setDefaultButton(buttons.at(qMin(defaultIndex, int(buttons.size()) - 1)));
    KeepCaptionWhole(&box);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return IDYES;
    case QMessageBox::No:
        return IDNO;
    case QMessageBox::Cancel:
        return IDCANCEL;
    default:
        return (type & 0x0F) == MB_YESNO ? IDNO : IDOK;
    }
}

int CQtPrompt::Choose(const QString& text, const QStringList& buttons, int icon, const QString& caption) {
    QMessageBox box(platform::Owner());
    box.setWindowTitle(caption.isEmpty() ? m_strCaption : caption);
    box.setText(text);
    box.setIcon(icon == MB_ICONSTOP          ? QMessageBox::Critical
                : icon == MB_ICONEXCLAMATION ? QMessageBox::Warning
                : icon == MB_ICONINFORMATION ? QMessageBox::Information
                                             : QMessageBox::Question);
    QList<QAbstractButton*> made;
    for (qsizetype i = 0; i < buttons.size(); ++i) {
        const bool last = i + 1 == buttons.size() && i > 0;
        made.append(box.addButton(buttons.at(i), i == 0 ? QMessageBox::AcceptRole
                                                 : last ? QMessageBox::RejectRole
                                                        : QMessageBox::ActionRole));
    }
    if (made.isEmpty())
        return -1;
    box.setDefaultButton(qobject_cast<QPushButton*>(made.first()));
    box.setEscapeButton(made.last());
    box.exec();
    return int(made.indexOf(box.clickedButton()));
}

QString CQtPrompt::FileDialog(const FileDialogRequest& request) {
    QFileDialog dialog(platform::Owner(), request.title, request.directory, request.filter);
    dialog.setAcceptMode(request.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!request.defaultName.isEmpty())
        dialog.selectFile(request.defaultName);
    // The first filter's extension is the default one of a save.
    const QRegularExpression ext(QStringLiteral("\\(\\*\\.(\\w+)"));
    if (const auto m = ext.match(request.filter); m.hasMatch())
        dialog.setDefaultSuffix(m.captured(1));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QString ConvertFileFilter(const QString& pipeFilter) {
    const QStringList parts = pipeFilter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString name = parts.at(i).trimmed();
        if (name.isEmpty())
            break;
        QStringList patterns = parts.at(i + 1).split(u';', Qt::SkipEmptyParts);
        for (QString& p : patterns) {
            p = p.trimmed();
            if (p == u"*.*")
                p = QStringLiteral("*");
        }
        // "Portfolio Files (*.tvp)": the label already names its patterns.
        static const QRegularExpression trailing(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
        name.remove(trailing);
        out.append(QStringLiteral("%1 (%2)").arg(name, patterns.join(u' ')));
    }
    return out.join(QStringLiteral(";;"));
}
