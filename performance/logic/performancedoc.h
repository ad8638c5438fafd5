#pragma once
// The document behind a Performance window: a portfolio file read whole for its history, like the
// history document, and never written (the window only reads).

#include "accountdoc.h"

class CPerformanceDoc : public CAccountDoc {
public:
    CPerformanceDoc() : CAccountDoc(QStringLiteral("Performance: ")) {}
    bool SaveToFile() override { return true; }
    // Reads the portfolio file again (Refresh), with what was booked since; a file that cannot be
    // read is reported and the document stays as it was.
    bool Reload() {
        const bool ok = ReadFromFile(GetPathName());
        ReleaseOldUserObjs(); // the window copies the entries, it points into none
        return ok;
    }
};
