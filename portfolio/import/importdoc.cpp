#include "importdoc.h"

#include "accountdoc.h"
#include "archive.h"

ImportOutcome PreviewImport(CAccountDoc& doc, const CsvImportRequest& request) {
    std::unique_ptr<CUserObj> copy = doc.CopyUserObj();
    return RunImport(*copy, request.table, request.settings, request.consolidate, request.today);
}

ImportOutcome ImportIntoDocument(CAccountDoc& doc, const CsvImportRequest& request, QString* error,
                                 QByteArray* before) {
    ImportOutcome outcome;
    QByteArray replaced;
    const bool written = doc.ReplaceContent(
        [&] {
            replaced = doc.ContentForUndo();
            std::unique_ptr<CUserObj> copy = doc.CopyUserObj();
            outcome = RunImport(*copy, request.table, request.settings, request.consolidate, request.today);
            if (outcome.BookedCount() == 0)
                return QByteArray();
            CArchive ar(doc.GetPathName());
            CAccountDoc::StoreLayout(ar, doc.m_strReserved, copy.get());
            return ar.TakeBuffer();
        },
        error);
    if (!error->isEmpty() && outcome.rows.empty())
        outcome = PreviewImport(doc, request); // refused before booking: what it would have booked
    if (before)
        *before = written ? replaced : QByteArray();
    return outcome;
}
