#include "importdoc.h"

#include "accountdoc.h"
#include "archive.h"

#include <new>

namespace {

const char kTooLarge[] = "the file is too large to import with the memory this computer has.";

} // namespace

ImportOutcome PreviewImport(CAccountDoc& doc, const CsvImportRequest& request) {
    try {
        std::unique_ptr<CUserObj> copy = doc.CopyUserObj();
        return RunImport(*copy, request.table, request.settings, request.consolidate, request.today);
    } catch (const std::bad_alloc&) {
        ImportOutcome outcome;
        outcome.refusal = QString::fromLatin1(kTooLarge);
        return outcome;
    }
}

ImportOutcome ImportIntoDocument(CAccountDoc& doc, const CsvImportRequest& request, QString* error,
                                 QByteArray* before) {
    ImportOutcome outcome;
    QByteArray replaced;
    std::unique_ptr<CUserObj> booked;
    const bool written = doc.ReplaceContent(
        [&] {
            try {
                // The content before is for an undo step; the command line has none.
                if (before)
                    replaced = doc.ContentForUndo();
                std::unique_ptr<CUserObj> copy = doc.CopyUserObj();
                outcome =
                    RunImport(*copy, request.table, request.settings, request.consolidate, request.today);
                if (outcome.BookedCount() == 0)
                    return QByteArray();
                CArchive ar(doc.GetPathName());
                CAccountDoc::StoreLayout(ar, doc.m_strReserved, copy.get());
                QByteArray bytes = ar.TakeBuffer();
                booked = std::move(copy);
                return bytes;
            } catch (const std::bad_alloc&) {
                // Nothing is written: the file and the document stay as they were.
                outcome = ImportOutcome();
                outcome.refusal = QString::fromLatin1(kTooLarge);
                replaced.clear();
                return QByteArray();
            }
        },
        error, &booked);
    if (!error->isEmpty() && outcome.rows.empty() && outcome.refusal.isEmpty())
        outcome = PreviewImport(doc, request); // refused before booking: what it would have booked
    if (before)
        *before = written ? replaced : QByteArray();
    return outcome;
}
