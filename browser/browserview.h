#pragma once
// The built-in browser window's view: the web browser control with the
// navigation commands of the browser tool bar, the page title as window
// caption, and the main window kept informed (busy animation while a page is
// fetched, the visited address for the address box, an empty summary bar
// while the browser is active).

#include "browsercontrol.h"
#include "framenotify.h"
#include "view.h"

class CMDIFrameWnd;
class CProfile;
struct CTextSetting;
class IPrompt;
class QLabel;

class CBrowserView : public CView, public IBrowserEvents {
    Q_OBJECT
public:
    // The Open command's filter.
    static constexpr const char16_t* kOpenFilter = u"HTML Files|*.htm;*.html|Text Files|*.txt|GIF "
                                                   u"Files|*.gif|JPEG Files|*.jpg;*.jpeg|AU Files|*.au|AIFF "
                                                   u"Files|*.aif;*.aiff|XBM Files|*.xbm|All Files|*.*||";

    CBrowserView();
    ~CBrowserView() override;

    // Goes to url (the platform view's Navigate2: no flags, frame, data or headers).
    void Navigate2(const QUrl& url);

    bool IsNavigating() const { return m_bNavigating != 0; }
    // The control, null when the web engine could not start.
    IBrowserControl* GetBrowserControl() const { return m_pControl; }
    QString HomePage() const;
    QString SearchPage() const;

    void OnInitialUpdate() override;
    void OnUpdate(IView*, long) override {}
    void OnActivateView(bool activate, CView* activateView, CView* deactiveView) override;
    // Most of the windows' area: a page needs the room.
    QSize GetInitialSize(const QSize& area) const override;

    // The control's events.
    void BeforeNavigate2(const QUrl& url) override;
    void NavigateComplete2(const QUrl& url) override;
    void DocumentComplete(const QUrl& url) override;
    void TitleChange(const QString& title) override;

protected:
    // The window closing: the view's end, while the main window still listens.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void OnStop();
    void OnFileOpen();
    void OnWindowClosing();
    void Notify(int message, const FrameNotifyParam& param = {});
    CMDIFrameWnd* MainFrame() const;
    // A page address setting; empty or missing gives the default.
    QString PageSetting(const CTextSetting& setting) const;
    CProfile* Profile() const;
    IPrompt* Prompt() const;

    int m_bNavigating = 0;
    IBrowserControl* m_pControl = nullptr;
    QLabel* m_pFailure = nullptr;
};
