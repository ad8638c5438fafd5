#include "importdoc.h"

#include "accountdoc.h"
#include "archive.h"

ImportOutcome PreviewImport(CAccountDoc& doc, const CsvImportRequest& request) {
    std::unique_ptr<CUserObj> copy = doc.CopyUserObj();
    return RunImport(*copy, request.table, request.settings, request.consolidate, request.today);
}

ImportOutcome ImportIntoDocument(CAccountDoc& doc, const CsvImportRequest& request, QString* error) {
    error->clear();
    std::unique_ptr<CUserObj> copy = doc.CopyUserObj();
    ImportOutcome outcome =
        RunImport(*copy, request.table, request.settings, request.consolidate, request.today);
    if (outcome.BookedCount() == 0)
        return outcome;
    CArchive ar(doc.GetPathName());
    CAccountDoc::StoreLayout(ar, doc.m_strReserved, copy.get());
    try {
        doc.ReplaceContent(ar.TakeBuffer());
    } catch (const CFileException& e) {
        *error = e.GetErrorMessage();
    }
    return outcome;
}
