#pragma once
// Undo and Redo of one window: the steps of the changes it made to its
// document. A step restores the document's whole earlier content and saves it
// as every change is saved. When the content was replaced from elsewhere (the
// file read again after another window rewrote it, or another window on the same
// document changed it or took a change back), the steps no longer fit and are
// dropped: taking one back would lose the other change.

#include "undohistory.h"

#include <functional>

class CAccountDoc;
class CCmdUI;

class CViewUndo {
public:
    using DocumentGetter = std::function<CAccountDoc*()>;
    explicit CViewUndo(DocumentGetter document) : m_document(std::move(document)) {}

    // The document's content now, to pass to Push after the change; empty without one.
    QByteArray Snapshot();
    CAccountDoc* Document() const { return m_document(); }
    // The change named name is done (and saved): a step from before to now. prepared:
    // as CUndoHistory::Push takes it.
    void Push(const QString& name, const QByteArray& before,
              const CUndoHistory::Prepared* prepared = nullptr);

    // Restore the content before the last step, or after the one last taken back;
    // false when there was nothing to restore.
    bool Undo();
    bool Redo();
    void Clear() { m_history.Clear(); }

    // The Edit menu's items: enabled with a step, its name in the text.
    void UpdateUndo(CCmdUI& ui);
    void UpdateRedo(CCmdUI& ui);

    // The steps were made on the record the document has now, and no other window
    // changed it or took a change back since.
    bool StepsFit() const;

private:
    // Drops the steps once they no longer fit; false without a document.
    bool DropStepsThatNoLongerFit();
    bool Restore(const QByteArray& content);

    DocumentGetter m_document;
    CUndoHistory m_history;
    quint64 m_nGeneration = 0; // of the record the steps were made on
    quint64 m_nMark = 0;       // the document's undo mark after this window's last step
};
