#pragma once
// The document behind a Performance window: a portfolio file read whole for its history, like the
// history document, and never written (the window only reads).

#include "accountdoc.h"

class CPerformanceDoc : public CAccountDoc {
public:
    CPerformanceDoc() : CAccountDoc(QStringLiteral("Performance: ")) {}
    bool SaveToFile() override { return true; }
};
