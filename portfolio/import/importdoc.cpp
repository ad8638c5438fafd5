#include "importdoc.h"

#include "accountdoc.h"
#include "archive.h"

#include <new>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace portfolio {
namespace {

const char kTooLarge[] = "the file is too large to import with the memory this computer has.";

} // namespace
} // namespace portfolio

ImportOutcome PreviewImport(CAccountDoc& doc, const CsvImportRequest& request) {
    try {
        std::unique_ptr<CUserObj> copy = doc.CopyUserObj();
        return RunImport(*copy, request.table, request.settings, request.consolidate, request.today);
    } catch (const std::bad_alloc&) {
        ImportOutcome outcome;
        outcome.refusal = QString::fromLatin1(portfolio::kTooLarge);
        return outcome;
    }
}

namespace portfolio {
namespace {

// release, when given, is the request's table, freed once the rows are booked.
ImportOutcome ImportInto(CAccountDoc& doc, const CsvImportRequest& request, CsvImportTable* release,
                         QString* error, QByteArray* before) {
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
                if (release) {
                    *release = CsvImportTable(); // its room is the stored content's
#ifdef __GLIBC__
                    // The C library keeps the table's and the booking's freed blocks: the
                    // stored content would need room beside them.
                    malloc_trim(0);
#endif
                }
                if (outcome.BookedCount() == 0)
                    return QByteArray();
                CArchive ar(doc.GetPathName());
                // Room for all of it at once (a record of a few short texts takes about 200
                // bytes; pages not written to cost nothing): no second, larger block while
                // the first is copied over.
                ar.Reserve(qsizetype(64 + (copy->m_holdings.GetCount() + copy->m_history.GetCount()) * 240));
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

} // namespace
} // namespace portfolio

ImportOutcome ImportIntoDocument(CAccountDoc& doc, const CsvImportRequest& request, QString* error,
                                 QByteArray* before) {
    return portfolio::ImportInto(doc, request, nullptr, error, before);
}

ImportOutcome ImportIntoDocument(CAccountDoc& doc, CsvImportRequest&& request, QString* error) {
    return portfolio::ImportInto(doc, request, &request.table, error, nullptr);
}
