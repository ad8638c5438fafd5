#include "menusbrowser.h"

#include "browseraddress.h"
#include "browserview.h"
#include "childframe.h"
#include "doctemplate.h"
#include "mdiframe.h"
#include "prompt.h"

namespace app {
namespace {

CBrowserView* FirstBrowserView(CDocument* doc) {
    for (IView* v : doc->GetViews()) {
        if (auto* view = dynamic_cast<CBrowserView*>(v))
            return view;
    }
    return nullptr;
}

} // namespace
} // namespace app

CBrowserView* OpenInBuiltInBrowser(CDocTemplate* browserType, CMDIFrameWnd* frame, const QString& address,
                                   BrowserShow show, IPrompt* prompt) {
    if (!browserType)
        return nullptr;
    QUrl url;
    QString refusal;
    if (!CheckBrowserAddress(address, &url, &refusal)) {
        if (prompt)
            prompt->MessageBox(refusal, MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }

    CBrowserView* view = nullptr;
    if (!browserType->GetDocuments().empty()) {
        CDocument* doc = browserType->GetDocuments().front();
        view = app::FirstBrowserView(doc);
        if (view && frame && view->GetParentFrame())
            frame->MDIActivate(view->GetParentFrame());
        else if (!view && browserType->CreateNewFrame(doc))
            view = app::FirstBrowserView(doc);
    } else if (CDocument* doc = browserType->OpenDocumentFile(QString())) {
        view = app::FirstBrowserView(doc);
    }
    if (!view)
        return nullptr;

    view->Navigate2(url);
    if (CChildFrame* child = view->GetParentFrame()) {
        if (show == BrowserShow::RestoreIfMinimized && child->isMinimized())
            child->showNormal();
    }
    return view;
}
