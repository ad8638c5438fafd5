#include "bookchange.h"

#include "accountdoc.h"
#include "viewundo.h"

bool BookChangeIf(CViewUndo& undo, const QString& name, const std::function<bool()>& change) {
    const QByteArray before = undo.Snapshot();
    if (!change())
        return false;
    // A failed write is reported by the document, once; the change stays in the window.
    if (CAccountDoc* doc = undo.Document())
        doc->SaveToFile();
    undo.Push(name, before);
    return true;
}

void BookChange(CViewUndo& undo, const QString& name, const std::function<void()>& change) {
    BookChangeIf(undo, name, [&change] {
        change();
        return true;
    });
}
