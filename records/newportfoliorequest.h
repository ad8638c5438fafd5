#pragma once
// The name and cash of a New Portfolio command, waiting for the portfolio document
// that opens the new (empty) file. The application object holds one and hands its
// address to each portfolio document it makes (CTavinelDoc::SetNewPortfolioRequest);
// the document's open takes the values and clears the request, whether the open
// succeeds or not.

#include <QString>

struct CNewPortfolioRequest {
    bool m_bPending = false;
    QString m_strName;
    double m_dCash = 0.0;

    void Set(const QString& name, double cash) {
        m_bPending = true;
        m_strName = name;
        m_dCash = cash;
    }
    void Clear() {
        m_bPending = false;
        m_strName.clear();
        m_dCash = 0.0;
    }
};
