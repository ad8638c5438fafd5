#include "undohistory.h"

void CUndoHistory::Push(const QString& name, const QByteArray& before, const QByteArray& after) {
    if (before == after)
        return;
    m_redo.clear();
    m_undo.push_back({name, before, after});
    if (m_undo.size() > kMaxSteps)
        m_undo.pop_front();
}

QString CUndoHistory::UndoText() const {
    return m_undo.empty() ? QStringLiteral("&Undo") : QStringLiteral("&Undo ") + m_undo.back().name;
}

QString CUndoHistory::RedoText() const {
    return m_redo.empty() ? QStringLiteral("&Redo") : QStringLiteral("&Redo ") + m_redo.back().name;
}

QByteArray CUndoHistory::Undo() {
    if (m_undo.empty())
        return QByteArray();
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    return m_redo.back().before;
}

QByteArray CUndoHistory::Redo() {
    if (m_redo.empty())
        return QByteArray();
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    return m_undo.back().after;
}

void CUndoHistory::Clear() {
    m_undo.clear();
    m_redo.clear();
}
