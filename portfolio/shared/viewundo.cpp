/*
 * Keeps undo steps as whole document contents and checks that they still fit before each use. A
 * change is bracketed by Snapshot before it and Push after it; Undo and Redo hand the stored
 * content to Restore. Push and a successful Restore note the document's generation and a new undo
 * mark, and a later difference in either empties the history.
 */
#include "viewundo.h"

#include "accountdoc.h"
#include "cmdtarget.h"

QByteArray CViewUndo::Snapshot() {
    CAccountDoc* doc = m_document();
    return doc ? doc->ContentForUndo() : QByteArray();
}

bool CViewUndo::StepsFit() const {
    const CAccountDoc* doc = m_document();
    return doc && doc->Generation() == m_nGeneration && doc->UndoMark() == m_nMark;
}

bool CViewUndo::DropStepsThatNoLongerFit() {
    if (!StepsFit())
        m_history.Clear();
    return m_document() != nullptr;
}

void CViewUndo::Push(const QString& name, const QByteArray& before, const CUndoHistory::Prepared* prepared) {
    // Outdated steps must go before the new one is added: the generation and mark noted below
    // would make them look current again.
    if (before.isEmpty() || !DropStepsThatNoLongerFit() || !m_document()->m_pUserObj)
        return;
    m_history.Push(name, before, Snapshot(), prepared);
    m_nGeneration = m_document()->Generation();
    m_nMark = m_document()->NextUndoMark();
}

bool CViewUndo::Restore(const QByteArray& content) {
    if (content.isEmpty())
        return false;
    CAccountDoc* doc = m_document();
    try {
        // Not taken when the user chose the file another program rewrote: that
        // version is read in a moment and these steps no longer fit it.
        if (!doc->RestoreContent(content))
            return false;
    } catch (const CFileException&) {
        // Bytes this program wrote itself always read back.
        return false;
    }
    // Noted again after the restore, so that this window's own step back does not make its
    // remaining steps look outdated.
    m_nGeneration = doc->Generation();
    m_nMark = doc->NextUndoMark();
    return true;
}

bool CViewUndo::Undo() {
    if (!DropStepsThatNoLongerFit() || !m_history.CanUndo())
        return false;
    return Restore(m_history.Undo());
}

bool CViewUndo::Redo() {
    if (!DropStepsThatNoLongerFit() || !m_history.CanRedo())
        return false;
    return Restore(m_history.Redo());
}

void CViewUndo::UpdateUndo(CCmdUI& ui) {
    DropStepsThatNoLongerFit();
    ui.Enable(m_history.CanUndo());
    ui.SetText(m_history.UndoText() + QStringLiteral("\tCtrl+Z"));
}

void CViewUndo::UpdateRedo(CCmdUI& ui) {
    DropStepsThatNoLongerFit();
    ui.Enable(m_history.CanRedo());
    ui.SetText(m_history.RedoText() + QStringLiteral("\tCtrl+Y"));
}
