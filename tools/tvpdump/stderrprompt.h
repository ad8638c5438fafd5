#pragma once
// The messages of the document layer and of tvpdump's own commands, on standard error.

#include "prompt.h"

#include <QString>

// "tvpdump: TEXT" and a line end.
void SayOnStderr(const QString& text);

// Answers every message box with OK after printing its text; asks for no file. The dump and restore
// print the text alone, as the document layer words it; the commands put "tvpdump: " before it.
class CStderrPrompt : public IPrompt {
public:
    enum class Prefix { None, Program };
    explicit CStderrPrompt(Prefix prefix) : m_prefix(prefix) {}
    int MessageBox(const QString& text, int type, const QString& caption) override;
    QString FileDialog(const FileDialogRequest& request) override;

private:
    Prefix m_prefix;
};
