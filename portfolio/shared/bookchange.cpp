#include "bookchange.h"

#include "accountdoc.h"
#include "viewundo.h"

#include <new>
#include <optional>

bool BookChangeIf(CViewUndo& undo, const QString& name, const std::function<bool()>& change) {
    const QByteArray before = undo.Snapshot();
    if (!change())
        return false;
    // A failed write is reported by the document, once; the change stays in the window.
    // The step's change is found while the file is flushed to the disk.
    std::optional<CUndoHistory::Prepared> prepared;
    if (CAccountDoc* doc = undo.Document()) {
        if (!before.isEmpty()) {
            doc->WhileNextSaveFlushes([&](const QByteArray& after) {
                try {
                    prepared = CUndoHistory::Prepare(before, after);
                } catch (const std::bad_alloc&) {
                    prepared.reset(); // found again by the step
                }
            });
        }
        doc->SaveToFile();
        doc->WhileNextSaveFlushes({});
    }
    undo.Push(name, before, prepared ? &*prepared : nullptr);
    return true;
}

void BookChange(CViewUndo& undo, const QString& name, const std::function<void()>& change) {
    BookChangeIf(undo, name, [&change] {
        change();
        return true;
    });
}
