#include "stockwatchdoc.h"

CStockWatchDoc::CStockWatchDoc() : CAccountDoc(QStringLiteral("Stock Watch: ")) {}

bool CStockWatchDoc::OnOpenDocument(const QString& path) {
    if (!CAccountDoc::OnOpenDocument(path))
        return false;
    EnsureUserObj();
    return true;
}
