#pragma once
// A small application on the framework for the tests: two document types
// (".alpha" and ".beta" text files, one row per line), a list view whose
// command 32779 is enabled only while a row is selected, and commands
// handled at each step of the route so a test can see who answered.

#include "childframe.h"
#include "commandids.h"
#include "document.h"
#include "listview.h"
#include "mdiframe.h"
#include "winapp.h"

#include <QStringList>

// Commands of the test application.
constexpr UINT ID_TEST_VIEW_ONLY = 40001;  // view
constexpr UINT ID_TEST_DOC_ONLY = 40002;   // document
constexpr UINT ID_TEST_FRAME_ONLY = 40003; // child frame
constexpr UINT ID_TEST_MAIN_ONLY = 40004;  // main frame
constexpr UINT ID_TEST_APP_ONLY = 40005;   // application
constexpr UINT ID_TEST_EVERYWHERE = 40006; // all of them: the view wins
constexpr UINT ID_TEST_NOBODY = 40007;     // nobody

// Who handled what, in order.
inline QStringList& RouteLog() {
    static QStringList log;
    return log;
}

class CLinesDoc : public CDocument, public CCmdTarget {
public:
    CLinesDoc() {
        OnCommandId(ID_TEST_DOC_ONLY, [this] { RouteLog().append(QStringLiteral("doc:") + GetTitle()); });
        OnCommandId(ID_TEST_EVERYWHERE, [] { RouteLog().append(QStringLiteral("doc")); });
    }
    QStringList m_lines;

protected:
    void ReadDocument(const QByteArray& bytes, const QString&) override {
        m_lines = QString::fromUtf8(bytes).split(u'\n', Qt::SkipEmptyParts);
    }
};

class CLinesView : public CListView {
    Q_OBJECT
public:
    CLinesView() {
        OnCommandId(
            ID_STOCK_SALE, [this] { RouteLog().append(QStringLiteral("sale:") + GetDocument()->GetTitle()); },
            [this](CCmdUI& ui) { ui.Enable(GetListCtrl().GetFirstSelectedItem() >= 0); });
        OnCommandId(ID_REFRESH,
                    [this] { RouteLog().append(QStringLiteral("refresh:") + GetDocument()->GetTitle()); });
        OnCommandId(ID_TEST_VIEW_ONLY, [] { RouteLog().append(QStringLiteral("view")); });
        OnCommandId(ID_TEST_EVERYWHERE, [] { RouteLog().append(QStringLiteral("view")); });
    }
    void OnInitialUpdate() override {
        GetListCtrl().InsertColumn(0, QStringLiteral("Line"), LVCFMT_LEFT, 120);
        auto* doc = dynamic_cast<CLinesDoc*>(GetDocument());
        for (const QString& line : doc->m_lines)
            GetListCtrl().InsertItem(GetListCtrl().GetItemCount(), line);
        ++m_nInitialUpdates;
    }
    void OnActivateView(bool activate, CView*, CView*) override {
        RouteLog().append((activate ? QStringLiteral("activate:") : QStringLiteral("deactivate:")) +
                          GetDocument()->GetTitle());
    }
    int m_nInitialUpdates = 0;
};

class CTestChildFrame : public CChildFrame {
    Q_OBJECT
public:
    CTestChildFrame() {
        OnCommandId(ID_TEST_FRAME_ONLY, [] { RouteLog().append(QStringLiteral("frame")); });
        OnCommandId(ID_TEST_EVERYWHERE, [] { RouteLog().append(QStringLiteral("frame")); });
    }
};

class CTestMainFrame : public CMDIFrameWnd {
    Q_OBJECT
public:
    explicit CTestMainFrame(CWinApp* app) : CMDIFrameWnd(app) {
        OnCommandId(ID_TEST_MAIN_ONLY, [] { RouteLog().append(QStringLiteral("main")); });
        OnCommandId(ID_TEST_EVERYWHERE, [] { RouteLog().append(QStringLiteral("main")); });
    }
    void OnInitMenuPopup(QMenu* popup, int index, bool sysMenu) override {
        CMDIFrameWnd::OnInitMenuPopup(popup, index, sysMenu);
        m_popups.append({popup, sysMenu});
    }
    void OnMenuSelect(QAction* item, UINT flags, QMenu* menu) override {
        m_selects.append({item, menu});
        CMDIFrameWnd::OnMenuSelect(item, flags, menu);
    }
    void SendNotify(int message, const FrameNotifyParam& param) override {
        m_notes.append({message, param.value});
    }
    QList<QPair<QMenu*, bool>> m_popups;
    QList<QPair<QAction*, QMenu*>> m_selects;
    QList<QPair<int, long>> m_notes;
};

class CTestApp : public CWinApp {
public:
    CTestApp(CProfile& profile, IPrompt& prompt) : CWinApp(profile, prompt) {
        m_pAlpha = AddDocTemplate(std::make_unique<CDocTemplate>(
            129,
            QStringLiteral(
                "Alpha Lines\nAlpha\nAlpha\nAlpha Files (*.alpha)\n.alpha\nAlpha.Document\nAlpha Document\n"),
            [] { return std::make_unique<CLinesDoc>(); }, [](CDocument*) { return new CLinesView; },
            [] { return new CTestChildFrame; }));
        m_pBeta = AddDocTemplate(std::make_unique<CDocTemplate>(
            134,
            QStringLiteral(
                "Beta Lines\nBeta\nBeta\nBeta Files (*.beta)\n.beta\nBeta.Document\nBeta Document\n"),
            [] { return std::make_unique<CLinesDoc>(); }, [](CDocument*) { return new CLinesView; }));
        OnCommandId(ID_TEST_APP_ONLY, [] { RouteLog().append(QStringLiteral("app")); });
        OnCommandId(ID_TEST_EVERYWHERE, [] { RouteLog().append(QStringLiteral("app")); });
    }
    CDocTemplate* m_pAlpha;
    CDocTemplate* m_pBeta;
};
