#pragma once
// The prompt service of the running program: real message boxes and file
// dialogs, owned by the window that is active at the time.

#include "prompt.h"

#include <QString>

class QWidget;

class CQtPrompt : public IPrompt {
public:
    // caption: the title of message boxes that bring none of their own.
    explicit CQtPrompt(const QString& caption = QStringLiteral("Tavinel")) : m_strCaption(caption) {}

    int MessageBox(const QString& text, int type = MB_OK | MB_ICONEXCLAMATION,
                   const QString& caption = QString()) override;
    QString FileDialog(const FileDialogRequest& request) override;
    int Choose(const QString& text, const QStringList& buttons, int icon, const QString& caption) override;

private:
    QString m_strCaption;
};

// "Name|*.a;*.b|All Files (*.*)|*.*||" -> "Name (*.a *.b);;All Files (*)". A
// name that already ends in its patterns keeps them out of the label twice,
// and "*.*" matches every file, also one without a dot.
QString ConvertFileFilter(const QString& pipeFilter);
