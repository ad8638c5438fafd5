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
    };

    // Answers given in order; when the script runs dry, message boxes answer
    // IDOK (or IDYES for MB_YESNO) and file dialogs cancel.
    void PushAnswer(int result) { m_answers.append(result); }
    void PushFileName(const QString& path) { m_fileNames.append(path); }

    int MessageBox(const QString& text, int type, const QString& caption) override;
    QString FileDialog(const FileDialogRequest& request) override;

    QList<Asked> asked;                    // every message box, in order
    QList<FileDialogRequest> fileRequests; // every file dialog, in order
    QStringList texts() const;             // the texts of `asked`
    void clear();

private:
    QList<int> m_answers;
    QStringList m_fileNames;
};
