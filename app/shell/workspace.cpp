// The workspace: every window open at exit is recorded in the recent file list
// (with its placement) and reopened at the next start.

#include "tavinelapp.h"

#include "accountdoc.h"
#include "childframe.h"
#include "doctemplate.h"
#include "document.h"
#include "mainframe.h"
#include "profile.h"
#include "recentfilelist.h"
#include "view.h"
#include "windowplacement.h"

#include <QFileInfo>

namespace app {
namespace {
QString RecentSection() {
    return QString::fromUtf16(CRecentFileList::kSection);
}
QString RecentEntry(int n) {
    return QString::fromUtf16(CRecentFileList::kEntryFormat).arg(n);
}
} // namespace
} // namespace app

bool CTavinelApp::SaveAllModified() {
    SaveWorkspace();
    // Changes only in memory are asked about (or saved beside their files) first.
    for (CAccountDoc* doc : DocumentsWithUnsavedChanges()) {
        if (!CanCloseDocument(doc))
            return false;
    }
    return CWinApp::SaveAllModified();
}

void CTavinelApp::RemoveRecentEntries(int first) {
    CProfile& profile = GetProfile();
    for (int n = first; n <= kMaxWorkspaceEntry; ++n) {
        if (!profile.HasEntry(app::RecentSection(), app::RecentEntry(n)))
            break;
        profile.RemoveEntry(app::RecentSection(), app::RecentEntry(n));
    }
}

bool CTavinelApp::IsRecentDocument(const QString& path) const {
    return QFileInfo(path).fileName().compare(QString::fromUtf16(kBrowserEntry), Qt::CaseInsensitive) != 0;
}

void CTavinelApp::SaveWorkspace() {
    RemoveRecentEntries(1);
    m_nWorkspaceCount = 0;
    QStringList recorded;
    for (const auto& tmpl : GetDocTemplates()) {
        if (tmpl.get() == m_pPerformanceTemplate)
            continue;
        const bool browser = tmpl.get() == m_pBrowserTemplate;
        for (CDocument* doc : tmpl->GetDocuments()) {
            const QString entry = browser ? QString::fromUtf16(kBrowserEntry) : doc->GetPathName();
            if (entry.isEmpty())
                continue;
            for (IView* v : doc->GetViews()) {
                auto* view = dynamic_cast<CView*>(v);
                if (CChildFrame* frame = view ? view->GetParentFrame() : nullptr)
                    SaveWindowPlacement(GetProfile(), frame, browser ? entry : view->GetPlacementKey());
                AddToRecentFileList(entry);
                const QString full = CRecentFileList::FullPath(entry);
                const bool seen = std::any_of(recorded.begin(), recorded.end(), [&](const QString& r) {
                    return CRecentFileList::SamePath(r, full);
                });
                if (!seen) {
                    recorded.append(full);
                    ++m_nWorkspaceCount;
                }
            }
        }
    }
    SavePerformanceWindows();
}

void CTavinelApp::SavePerformanceWindows() {
    const QString section = QStringLiteral("Workspace\\Performance");
    CProfile& profile = GetProfile();
    for (int n = 1; profile.HasEntry(section, QStringLiteral("File%1").arg(n)); ++n)
        profile.RemoveEntry(section, QStringLiteral("File%1").arg(n));
    if (!m_pPerformanceTemplate)
        return;
    int n = 0;
    for (CDocument* doc : m_pPerformanceTemplate->GetDocuments()) {
        if (doc->GetPathName().isEmpty())
            continue;
        profile.WriteProfileString(section, QStringLiteral("File%1").arg(++n), doc->GetPathName());
        for (IView* v : doc->GetViews()) {
            auto* view = dynamic_cast<CView*>(v);
            if (CChildFrame* frame = view ? view->GetParentFrame() : nullptr)
                SaveWindowPlacement(profile, frame, view->GetPlacementKey());
        }
    }
}

void CTavinelApp::RestorePerformanceWindows() {
    const QString section = QStringLiteral("Workspace\\Performance");
    for (int n = 1;; ++n) {
        const QString path = GetProfileString(section, QStringLiteral("File%1").arg(n));
        if (path.isEmpty())
            break;
        OpenPerformance(path);
    }
}

void CTavinelApp::TrimRecentFileList() {
    RemoveRecentEntries(m_nWorkspaceCount + 1);
}

void CTavinelApp::RestoreWorkspace() {
    if (GetProfileString(app::RecentSection(), app::RecentEntry(1)).isEmpty()) {
        RestorePerformanceWindows();
        return;
    }
    QStringList entries;
    for (int n = 1; n <= kMaxWorkspaceEntry; ++n) {
        const QString entry = GetProfileString(app::RecentSection(), app::RecentEntry(n));
        if (entry.isEmpty())
            break;
        entries.append(entry);
    }
    // Opened directly with their types: a file that fails shows its message and
    // the others still open. Only the window opened last is told it is active.
    const CMDIFrameWnd::CActivationHold hold(m_pMainFrame);
    for (const QString& entry : entries) {
        const QString lower = entry.toLower();
        if (lower.contains(u".tvpw"))
            OpenWithType(m_pWatchTemplate, entry);
        else if (lower.contains(u".tvp"))
            OpenWithType(m_pPortfolioTemplate, entry);
        else if (lower.contains(u"/tavbrowser") || lower.contains(u"\\tavbrowser"))
            m_pMainFrame->SendNotify(WM_OPEN_BROKER_PAGE);
    }
    RestorePerformanceWindows();
}
