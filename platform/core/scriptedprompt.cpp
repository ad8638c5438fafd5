#include "scriptedprompt.h"

int CScriptedPrompt::MessageBox(const QString& text, int type, const QString& caption) {
    asked.append({text, type, caption, {}});
    if (!m_answers.isEmpty())
        return m_answers.takeFirst();
    const int buttons = type & 0x0F;
    return (buttons == MB_YESNO || buttons == MB_YESNOCANCEL) ? IDYES : IDOK;
}

int CScriptedPrompt::Choose(const QString& text, const QStringList& buttons, int icon,
                            const QString& caption) {
    asked.append({text, icon, caption, buttons});
    return m_answers.isEmpty() ? -1 : m_answers.takeFirst();
}

QString CScriptedPrompt::FileDialog(const FileDialogRequest& request) {
    fileRequests.append(request);
    return m_fileNames.isEmpty() ? QString() : m_fileNames.takeFirst();
}

QStringList CScriptedPrompt::texts() const {
    QStringList out;
    for (const Asked& a : asked)
        out.append(a.text);
    return out;
}

void CScriptedPrompt::clear() {
    asked.clear();
    fileRequests.clear();
    m_answers.clear();
    m_fileNames.clear();
}
