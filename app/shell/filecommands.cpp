// The application's file commands: New Portfolio, New Stock Watch, Open Portfolio
// and Open Stock Watch.

#include "tavinelapp.h"

#include "datafolder.h"
#include "doctemplate.h"
#include "document.h"
#include "mainframe.h"
#include "newdocdlg.h"
#include "prompt.h"
#include "qtprompt.h"
#include "recentfilelist.h"
#include "tavineldoc.h"

#include <QFile>
#include <QFileInfo>

void CTavinelApp::OnFileNew() {
    if (!m_pPortfolioTemplate)
        return;
    CNewDocDlg dlg(CNewDocDlg::Kind::Portfolio, GetPrompt(), m_pMainFrame);
    if (dlg.DoModal() != IDOK)
        return;
    const QString path =
        CreateNewFile(dlg.m_strName, QStringLiteral(".tvp"), QStringLiteral("Create New Portfolio"));
    if (path.isEmpty())
        return;
    // The portfolio document builds its account record from the request and clears it.
    m_newPortfolio.Set(dlg.m_strName, dlg.m_dCash);
    CDocument* doc = OpenWithType(m_pPortfolioTemplate, path);
    const bool built = !m_newPortfolio.m_bPending;
    m_newPortfolio.Clear();
    // Written at once: an empty file would forget the name and cash just typed if
    // the program ended before the portfolio's first change.
    if (auto* portfolio = dynamic_cast<CTavinelDoc*>(doc); portfolio && built)
        portfolio->SaveToFile();
}

void CTavinelApp::OnNewStockWatch() {
    if (!m_pWatchTemplate)
        return;
    CNewDocDlg dlg(CNewDocDlg::Kind::StockWatch, GetPrompt(), m_pMainFrame);
    if (dlg.DoModal() != IDOK)
        return;
    const QString path =
        CreateNewFile(dlg.m_strName, QStringLiteral(".tvpw"), QStringLiteral("Create New Stock Watch"));
    if (!path.isEmpty())
        OpenWithType(m_pWatchTemplate, path);
}

QString CTavinelApp::CreateNewFile(const QString& name, const QString& ext, const QString& caption) {
    IPrompt* prompt = GetPrompt();
    const QString folder = TavinelDataFolder();
    const QString path = (folder.isEmpty() ? QString() : folder + u'/') + name + ext;
    const QString cannot =
        QStringLiteral("%1 cannot be created.  Make sure to create new files on read-write media.");
    if (folder.isEmpty()) {
        prompt->MessageBox(cannot.arg(path), MB_OK | MB_ICONEXCLAMATION);
        return QString();
    }
    if (QFileInfo::exists(path)) {
        const int answer =
            prompt->MessageBox(QStringLiteral("%1 already exists.\n Do you  want to replace it?").arg(path),
                               MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, caption);
        if (answer != IDYES)
            return QString();
        // The windows on the old file would go on writing their copy over the new one.
        CloseDocumentsOn(path);
    }
    QFile file(path);
    // A folder, device or pipe of that name is no file to empty (a pipe's open would wait).
    const QFileInfo target(path);
    if ((target.exists() && !target.isFile()) || !file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        prompt->MessageBox(cannot.arg(path), MB_OK | MB_ICONEXCLAMATION);
        return QString();
    }
    file.close();
    return path;
}

void CTavinelApp::CloseDocumentsOn(const QString& path) {
    const QString full = CRecentFileList::FullPath(path);
    for (const auto& tmpl : GetDocTemplates()) {
        const std::vector<CDocument*> docs = tmpl->GetDocuments();
        for (CDocument* doc : docs) {
            if (IsSameFile(doc->GetPathName(), full))
                tmpl->CloseDocument(doc);
        }
    }
}

void CTavinelApp::OnFileOpen() {
    OpenFileOfType(m_pPortfolioTemplate, QStringLiteral("Open Portfolio File"));
}

void CTavinelApp::OnOpenStockWatch() {
    OpenFileOfType(m_pWatchTemplate, QStringLiteral("Open Stock Watch File"));
}

void CTavinelApp::OpenFileOfType(CDocTemplate* tmpl, const QString& title) {
    if (!tmpl)
        return;
    FileDialogRequest request;
    request.open = true;
    request.title = title;
    const QString ext = tmpl->GetDocString(CDocTemplate::filterExt);
    request.filter = ConvertFileFilter(tmpl->GetDocString(CDocTemplate::filterName) + u"|*" + ext +
                                       u"|All Files (*.*)|*.*||");
    request.directory = TavinelDataFolder();
    const QString path = GetPrompt()->FileDialog(request);
    if (!path.isEmpty())
        OpenWithType(tmpl, path);
}
