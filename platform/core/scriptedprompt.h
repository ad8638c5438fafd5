#pragma once
// A prompt service for tests: answers from a script and records every question.

#include "prompt.h"

#include <QStringList>

class CScriptedPrompt : public IPrompt {
public:
    struct Asked {
        QString text;
        int type = 0;
        QString caption;
        QStringList buttons; // of a Choose
    };

    // Answers given in order; when the script runs dry, message boxes answer
    // IDOK (or IDYES for MB_YESNO) and file dialogs cancel.
    void PushAnswer(int result) { m_answers.append(result); }
    void PushFileName(const QString& path) { m_fileNames.append(path); }

    int MessageBox(const QString& text, int type, const QString& caption) override;
    // Recorded as a message box (type MB_ICONQUESTION and the like); the next
    // answer is the index of the button, and a dry script closes the box (-1).
    int Choose(const QString& text, const QStringList& buttons, int icon, const QString& caption) override;
    QString FileDialog(const FileDialogRequest& request) override;

    QList<Asked> asked;                    // every message box, in order
    QList<FileDialogRequest> fileRequests; // every file dialog, in order
    QStringList texts() const;             // the texts of `asked`
    void clear();

private:
    QList<int> m_answers;
    QStringList m_fileNames;
};
