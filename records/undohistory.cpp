#include "undohistory.h"

void CUndoHistory::Append(const QByteArray& content, const CByteDelta* back) {
    State& current = At(m_nCursor);
    current.change = back ? *back : CByteDelta::Between(content, current.whole);
    m_nChangeBytes += current.change.Size();
    current.whole = QByteArray();
    m_states.push_back({content, CByteDelta()});
    ++m_nCursor;
}

const QByteArray& CUndoHistory::MoveTo(qint64 state) {
    while (m_nCursor != state) {
        const qint64 next = m_nCursor < state ? m_nCursor + 1 : m_nCursor - 1;
        State& here = At(m_nCursor);
        State& there = At(next);
        QByteArray whole = there.change.Apply(here.whole);
        m_nChangeBytes -= there.change.Size();
        there.change = CByteDelta();
        here.change = CByteDelta::Between(whole, here.whole);
        m_nChangeBytes += here.change.Size();
        here.whole = QByteArray();
        there.whole = std::move(whole);
        m_nCursor = next;
    }
    return At(m_nCursor).whole;
}

void CUndoHistory::DropOldest() {
    m_undo.pop_front();
    // Older states are changes from newer ones: nothing left needs them.
    const qint64 keep = m_undo.front().before;
    while (m_nFirst < keep) {
        m_nChangeBytes -= m_states.front().change.Size();
        m_states.pop_front();
        ++m_nFirst;
    }
}

void CUndoHistory::Push(const QString& name, const QByteArray& before, const QByteArray& after,
                        const Prepared* prepared) {
    if (before == after)
        return;
    m_redo.clear();
    if (m_undo.empty())
        Clear();
    while (!m_states.empty() && Last() > m_nCursor) {
        m_nChangeBytes -= m_states.back().change.Size();
        m_states.pop_back();
    }
    if (m_states.empty()) {
        m_nFirst = 0;
        m_nCursor = 0;
        m_states.push_back({before, CByteDelta()});
    } else if (const QByteArray& current = At(m_nCursor).whole;
               !before.isSharedWith(current) && before != current) {
        // The content changed between the steps (quotes saved): both are kept.
        Append(before);
    }
    // The cursor's content is before's now, so a change prepared from before to these bytes fits.
    const qint64 from = m_nCursor;
    const bool fits = prepared && prepared->after.isSharedWith(after);
    Append(after, fits ? &prepared->back : nullptr);
    m_undo.push_back({name, from, m_nCursor});
    while (m_undo.size() > 1 && (m_undo.size() > kMaxSteps || m_nChangeBytes > kMaxBytes))
        DropOldest();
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
    return MoveTo(m_redo.back().before);
}

QByteArray CUndoHistory::Redo() {
    if (m_redo.empty())
        return QByteArray();
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    return MoveTo(m_undo.back().after);
}

QByteArray CUndoHistory::UndoFrom() {
    return m_undo.empty() ? QByteArray() : MoveTo(m_undo.back().after);
}

QByteArray CUndoHistory::RedoFrom() {
    return m_redo.empty() ? QByteArray() : MoveTo(m_redo.back().before);
}

void CUndoHistory::Clear() {
    m_undo.clear();
    m_redo.clear();
    m_states.clear();
    m_nFirst = 0;
    m_nCursor = -1;
    m_nChangeBytes = 0;
}
