#pragma once
// An import into a portfolio document, all or nothing: the rows are booked into
// a copy of its account record, the copy is saved in one atomic save, and only
// then does the document take it. A preview books into a copy and keeps nothing.

#include "importrun.h"

class CAccountDoc;

struct CsvImportRequest {
    CsvImportTable table;
    CsvImportSettings settings;
    bool consolidate = false;
    COleDateTime today;
};

// What the import would book, the document untouched.
ImportOutcome PreviewImport(CAccountDoc& doc, const CsvImportRequest& request);

// Books and saves through the checks of every save. Nothing booked: nothing
// written. A save that fails or is refused (another program holds the file)
// leaves the file and the document as they were and gives its message in
// error; the outcome then says what would have been booked. When the user took
// the version another program wrote, the rows are booked into that. before,
// when given, gets the content the import replaced (empty when it wrote nothing).
ImportOutcome ImportIntoDocument(CAccountDoc& doc, const CsvImportRequest& request, QString* error,
                                 QByteArray* before = nullptr);
// The same for a request that is not needed after it (the command line): its
// table is freed once the rows are booked, before the content is stored.
ImportOutcome ImportIntoDocument(CAccountDoc& doc, CsvImportRequest&& request, QString* error);
