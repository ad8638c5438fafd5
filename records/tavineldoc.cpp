#include "tavineldoc.h"

#include "datafolder.h"

#include <QDir>

CTavinelDoc::CTavinelDoc(CNewPortfolioRequest* request)
    : CAccountDoc(QStringLiteral("Portfolio: ")), m_pRequest(request) {}

bool CTavinelDoc::OnNewDocument() {
    if (!CAccountDoc::OnNewDocument())
        return false;
    m_pUserObj = std::make_unique<CUserObj>();
    return true;
}

bool CTavinelDoc::OnOpenDocument(const QString& path) {
    if (m_pRequest && m_pRequest->m_bPending)
        m_pUserObj = std::make_unique<CUserObj>(m_pRequest->m_strName, m_pRequest->m_dCash);
    const bool ok = CAccountDoc::OnOpenDocument(path);
    if (m_pRequest)
        m_pRequest->Clear();
    if (!ok)
        m_pUserObj.reset();
    return ok;
}

QString CTavinelDoc::SavePath() {
    if (GetPathName().isEmpty()) {
        QString folder = TavinelDataFolder();
        if (folder.isEmpty())
            folder = QDir::homePath();
        SetPathName(folder + QLatin1Char('/') + DefaultFileName());
    }
    return GetPathName();
}

bool CTavinelDoc::LoadFromFile() {
    return ReadFromFile(SavePath());
}
