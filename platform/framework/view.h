#pragma once
// The view base: a widget inside a child frame that shows one document and
// takes commands before its document does. Derived views override the
// initial update, the document's update calls and activation.

#include "cmdtarget.h"
#include "document.h"
#include "framenotify.h"

#include <QWidget>

class CChildFrame;
class CDocTemplate;

class CView : public QWidget, public CCmdTarget, public IView {
    Q_OBJECT
public:
    explicit CView(QWidget* parent = nullptr);
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }
    CDocTemplate* GetDocTemplate() const { return m_pTemplate; }
    // The child frame that holds this view (null before it is placed in one).
    CChildFrame* GetParentFrame() const;

    // Called once when the frame is first shown; the default asks OnUpdate
    // to show everything.
    virtual void OnInitialUpdate();
    void OnUpdate(IView* sender, long hint) override;
    // The document is closing: the frame goes away.
    void OnDocumentClosing() override;
    // The view becomes (activate) or stops being the active view.
    virtual void OnActivateView(bool activate, CView* activateView, CView* deactiveView);

    // The size the view asks for when its window opens without a saved
    // placement, inside a windows' area of the given size; the main window
    // keeps it within the area. The default: two thirds of the area.
    virtual QSize GetInitialSize(const QSize& area) const;

    // The name this view's window keeps its placement under between runs.
    // The default, the document's path, is the document's main window; other
    // windows on the same file add their own word so they keep apart.
    virtual QString GetPlacementKey() const;

    // Sends a notification to the main window that holds this view's frame;
    // nothing happens while the view is in no main window.
    void NotifyMainFrame(int message, const FrameNotifyParam& param = {});

    // A command sent to the view goes to the view, then its document.
    bool OnCommand(UINT id) override;
    bool OnUpdateCommand(CCmdUI& ui) override;

private:
    friend class CDocTemplate;
    void Attach(CDocument* doc, CDocTemplate* tmpl);

    CDocument* m_pDocument = nullptr;
    CDocTemplate* m_pTemplate = nullptr;
};
