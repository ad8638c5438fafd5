#include "viewundo.h"

#include "accountdoc.h"
#include "cmdtarget.h"

QByteArray CViewUndo::Snapshot() {
    CAccountDoc* doc = m_document();
    return doc ? doc->ContentForUndo() : QByteArray();
}

bool CViewUndo::Fits() {
    CAccountDoc* doc = m_document();
    // Every replaced record stays with its document until close, so an address
    // seen again is the same record.
    if (!doc || doc->m_pUserObj.get() != m_pRecord || doc->UndoMark() != m_nMark)
        m_history.Clear();
    return doc != nullptr;
}

void CViewUndo::Push(const QString& name, const QByteArray& before) {
    if (before.isEmpty() || !Fits() || !m_document()->m_pUserObj)
        return;
    m_history.Push(name, before, Snapshot());
    m_pRecord = m_document()->m_pUserObj.get();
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
    m_pRecord = doc->m_pUserObj.get();
    m_nMark = doc->NextUndoMark();
    return true;
}

bool CViewUndo::Undo() {
    if (!Fits() || !m_history.CanUndo())
        return false;
    return Restore(m_history.Undo());
}

bool CViewUndo::Redo() {
    if (!Fits() || !m_history.CanRedo())
        return false;
    return Restore(m_history.Redo());
}

void CViewUndo::UpdateUndo(CCmdUI& ui) {
    Fits();
    ui.Enable(m_history.CanUndo());
    ui.SetText(m_history.UndoText() + QStringLiteral("\tCtrl+Z"));
}

void CViewUndo::UpdateRedo(CCmdUI& ui) {
    Fits();
    ui.Enable(m_history.CanRedo());
    ui.SetText(m_history.RedoText() + QStringLiteral("\tCtrl+Y"));
}
