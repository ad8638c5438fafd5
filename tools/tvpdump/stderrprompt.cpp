/*
 * Prints each message in the local 8-bit encoding and returns at once, so that no command waits
 * for a user to answer.
 */
#include "stderrprompt.h"

#include <cstdio>

void SayOnStderr(const QString& text) {
    std::fprintf(stderr, "tvpdump: %s\n", text.toLocal8Bit().constData());
}

int CStderrPrompt::MessageBox(const QString& text, int, const QString&) {
    if (m_prefix == Prefix::Program)
        SayOnStderr(text);
    else
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    return IDOK;
}

QString CStderrPrompt::FileDialog(const FileDialogRequest&) {
    return QString();
}
