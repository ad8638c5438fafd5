#include "view.h"

#include "childframe.h"
#include "doctemplate.h"
#include "mdiframe.h"

CView::CView(QWidget* parent) : QWidget(parent) {}

CView::~CView() {
    if (m_pDocument && m_pTemplate)
        m_pTemplate->OnViewDestroyed(m_pDocument, this);
    else if (m_pDocument)
        m_pDocument->RemoveView(this);
}

void CView::Attach(CDocument* doc, CDocTemplate* tmpl) {
    m_pDocument = doc;
    m_pTemplate = tmpl;
    if (doc)
        doc->AddView(this);
}

CChildFrame* CView::GetParentFrame() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* f = qobject_cast<CChildFrame*>(w))
            return f;
    }
    return nullptr;
}

void CView::NotifyMainFrame(int message, const FrameNotifyParam& param) {
    CMDIFrameWnd* main = nullptr;
    if (CChildFrame* frame = GetParentFrame())
        main = frame->GetMainFrame();
    if (!main)
        main = qobject_cast<CMDIFrameWnd*>(window());
    if (main)
        main->SendNotify(message, param);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0);
}

void CView::OnUpdate(IView*, long) {
    update();
}

void CView::OnDocumentClosing() {
    // The frame goes once the current event is done; the document type keeps
    // the document alive until this view is gone.
    if (CChildFrame* frame = GetParentFrame())
        frame->close();
}

void CView::OnActivateView(bool, CView*, CView*) {}

QString CView::GetPlacementKey() const {
    return m_pDocument ? m_pDocument->GetPathName() : QString();
}

QSize CView::GetInitialSize(const QSize& area) const {
    return area * 2 / 3;
}

bool CView::OnCommand(UINT id) {
    if (CCmdTarget::OnCommand(id))
        return true;
    return m_pTemplate && m_pDocument && m_pTemplate->OnDocumentCommand(m_pDocument, id);
}

bool CView::OnUpdateCommand(CCmdUI& ui) {
    if (CCmdTarget::OnUpdateCommand(ui))
        return true;
    return m_pTemplate && m_pDocument && m_pTemplate->OnUpdateDocumentCommand(m_pDocument, ui);
}
