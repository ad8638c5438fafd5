#pragma once
// The portfolio document: a portfolio file (.tvp) and its account record, with
// the holdings first and the trading history second.

#include "accountdoc.h"
#include "newportfoliorequest.h"

class CTavinelDoc : public CAccountDoc {
public:
    // The file a portfolio without a path is saved to, in the data folder.
    static QString DefaultFileName() { return QStringLiteral("Untitled.tvp"); }

    explicit CTavinelDoc(CNewPortfolioRequest* request = nullptr);

    // The application's pending New Portfolio request, consumed by the next open.
    void SetNewPortfolioRequest(CNewPortfolioRequest* request) { m_pRequest = request; }

    // A fresh account record with its defaults.
    bool OnNewDocument() override;
    // Takes a pending request's name and cash, then reads the file (a 0-byte file
    // keeps the request's record, or none); on failure the document has no record.
    bool OnOpenDocument(const QString& path) override;

    // Reads the file again, replacing the account record (the old one is kept for
    // the rows that still point into it). A 0-byte file changes nothing. A file that
    // cannot be read is reported and the document stays as it was.
    bool LoadFromFile();

protected:
    QString SavePath() override;

private:
    CNewPortfolioRequest* m_pRequest = nullptr;
};
