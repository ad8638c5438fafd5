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

// Books and saves. Nothing booked: nothing written. A save that fails leaves the
// file and the document as they were and gives its message in error; the
// outcome then says what would have been booked.
ImportOutcome ImportIntoDocument(CAccountDoc& doc, const CsvImportRequest& request, QString* error);
