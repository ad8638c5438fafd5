#pragma once
// The changes one window can take back and do again. Taking one back restores
// exactly the content (the file's bytes) there was before it. The contents are
// kept as one whole content and the changes between them (CByteDelta), so a
// step on a large portfolio costs what the booking changed, not the file.

#include "bytedelta.h"

#include <QByteArray>
#include <QString>

#include <deque>

class CUndoHistory {
public:
    // Steps kept back; the oldest go first.
    static constexpr size_t kMaxSteps = 50;
    // What the kept changes may take together; past it the oldest steps go too (the last one stays).
    static constexpr qsizetype kMaxBytes = qsizetype(64) << 20;

    // The change from after back to before, made beforehand (while a save's file is
    // flushed to the disk), for the Push of the same after.
    struct Prepared {
        QByteArray after;
        CByteDelta back;
    };
    // What Push keeps of that change; before must be the content the step starts from.
    static Prepared Prepare(const QByteArray& before, const QByteArray& after) {
        return {after, CByteDelta::Between(after, before)};
    }

    // A change named name ("Stock Purchase"); nothing when before equals after. Clears the steps to redo.
    // prepared, when it was made from these very bytes of after, spares finding the change again.
    void Push(const QString& name, const QByteArray& before, const QByteArray& after,
              const Prepared* prepared = nullptr);
    bool CanUndo() const { return !m_undo.empty(); }
    bool CanRedo() const { return !m_redo.empty(); }
    // "Undo Stock Purchase", or "Undo" with nothing to take back; the same for Redo.
    QString UndoText() const;
    QString RedoText() const;
    // The content before the last change (which moves to the steps to redo);
    // empty when there is none.
    QByteArray Undo();
    // The content after the change last taken back (which moves back).
    QByteArray Redo();
    // The content the next Undo or Redo takes the document from (after that change,
    // or before the one to redo); empty when there is no such step.
    QByteArray UndoFrom();
    QByteArray RedoFrom();
    void Clear();

    size_t UndoCount() const { return m_undo.size(); }
    // The bytes the kept changes take, the one whole content aside.
    qsizetype ChangeBytes() const { return m_nChangeBytes; }

private:
    struct Step {
        QString name;
        qint64 before; // states
        qint64 after;
    };
    // Whole at the cursor; any other one is the change from its neighbour on the cursor's side.
    struct State {
        QByteArray whole;
        CByteDelta change;
    };
    State& At(qint64 state) { return m_states[size_t(state - m_nFirst)]; }
    qint64 Last() const { return m_nFirst + qint64(m_states.size()) - 1; }
    // Makes state the whole one, and returns it.
    const QByteArray& MoveTo(qint64 state);
    // A new last state after the cursor's, which must be the last; back, when given, is
    // the change from content to the cursor's.
    void Append(const QByteArray& content, const CByteDelta* back = nullptr);
    void DropOldest();

    std::deque<State> m_states;
    qint64 m_nFirst = 0;
    qint64 m_nCursor = -1;
    qsizetype m_nChangeBytes = 0;
    std::deque<Step> m_undo;
    std::deque<Step> m_redo;
};
