#pragma once
// The document window: an MDI child holding one view, captioned with its
// document's title. Besides that it tells the main window about its own
// menus: a pop-up about to open and each item the pointer moves over, so the
// main window can keep its dynamic menu texts and status prompts current.

#include "cmdtarget.h"

#include <QMdiSubWindow>
#include <QPointer>

class CView;
class CMDIFrameWnd;
class QMenu;
class QAction;

class CChildFrame : public QMdiSubWindow, public CCmdTarget {
    Q_OBJECT
public:
    // The least a view may be made, whatever its contents ask.
    static constexpr QSize kLeastViewSize{120, 60};

    explicit CChildFrame(QWidget* parent = nullptr);
    ~CChildFrame() override;

    void SetView(CView* view);
    CView* GetActiveView() const;
    void SetMainFrame(CMDIFrameWnd* main);
    CMDIFrameWnd* GetMainFrame() const;

    // The frame's rectangle in the MDI area when it is neither minimized nor
    // maximized.
    QRect NormalGeometry() const;

    // A saved placement was applied to the frame: it opens where the user left
    // it rather than where a new window goes.
    void MarkPlaced() { m_bPlaced = true; }
    bool IsPlaced() const { return m_bPlaced; }

    // Caption from the document's title, and the text every caption ends in.
    virtual void OnUpdateFrameTitle();
    // What the program adds to every document window's caption (nothing unless it says).
    static void SetCaptionSuffix(const QString& suffix);
    static const QString& CaptionSuffix();

    // The frame's own handling of its menus; each is passed on to the main
    // window afterwards (queued, as a posted notification).
    virtual void OnInitMenuPopup(QMenu* popup, int index, bool sysMenu);
    virtual void OnMenuSelect(QAction* item, UINT flags, QMenu* menu);

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // The last window of a document asks the application first.
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void HookSystemMenu();
    void RememberNormalGeometry();
    void ShowHeldTitle();

    QRect m_rcNormal;
    QPointer<CView> m_pView;
    QPointer<CMDIFrameWnd> m_pMainFrame;
    bool m_bLastSelectHadMenu = false;
    bool m_bPlaced = false;
    // The caption is not yet in the title bar: see event().
    bool m_bTitleHeld = false;
    bool m_bPainted = false;
};
