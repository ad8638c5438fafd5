#pragma once
// The stock watch document: a stock watch file (.tvpw) in the portfolio layout,
// its watch entries in the account record's holdings.

#include "accountdoc.h"

class CStockWatchDoc : public CAccountDoc {
public:
    CStockWatchDoc();

    // Reads the file; a 0-byte file gives a default account record.
    bool OnOpenDocument(const QString& path) override;
};
