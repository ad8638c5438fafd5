#pragma once
// The changes one window can take back and do again: each step keeps the whole
// content of the document (its file's bytes) before and after the change, so
// taking it back restores exactly what was there.

#include <QByteArray>
#include <QString>

#include <deque>

class CUndoHistory {
public:
    // Steps kept back; the oldest go first.
    static constexpr size_t kMaxSteps = 50;

    struct Step {
        QString name; // "Stock Purchase"
        QByteArray before;
        QByteArray after;
    };

    // A change named name; nothing when before equals after. Clears the steps to redo.
    void Push(const QString& name, const QByteArray& before, const QByteArray& after);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // The step Undo or Redo would take, null when none.
    const Step* NextUndo() const { return m_undo.empty() ? nullptr : &m_undo.back(); }
    const Step* NextRedo() const { return m_redo.empty() ? nullptr : &m_redo.back(); }
    // "Undo Stock Purchase", or "Undo" with nothing to take back; the same for Redo.
    QString UndoText() const;
    QString RedoText() const;
    // The content before the last change (which moves to the steps to redo);
    // empty when there is none.
    QByteArray Undo();
    // The content after the change last taken back (which moves back).
    QByteArray Redo();
    void Clear();

private:
    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
};
