// The browser control on Qt WebEngine: the module that the browser window
// loads when it first opens, so the program starts without the engine.
#include "browsercontrol.h"

#include <QPointer>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineView>

namespace browser {
namespace {

class CWebEngineControl : public IBrowserControl {
public:
    CWebEngineControl(QWidget* parent, IBrowserEvents* events) : m_pView(new QWebEngineView(parent)) {
        m_pView->setObjectName(QStringLiteral("WebView"));
        QObject::connect(m_pView->page(), &QWebEnginePage::loadingChanged, m_pView,
                         [events](const QWebEngineLoadingInfo& info) {
                             switch (info.status()) {
                             case QWebEngineLoadingInfo::LoadStartedStatus:
                                 events->BeforeNavigate2(info.url());
                                 break;
                             case QWebEngineLoadingInfo::LoadSucceededStatus:
                                 events->NavigateComplete2(info.url());
                                 events->DocumentComplete(info.url());
                                 break;
                             case QWebEngineLoadingInfo::LoadStoppedStatus:
                             case QWebEngineLoadingInfo::LoadFailedStatus:
                                 // No page arrived; the navigation is over all the same.
                                 events->NavigateComplete2(info.url());
                                 break;
                             }
                         });
        QObject::connect(m_pView->page(), &QWebEnginePage::titleChanged, m_pView,
                         [events](const QString& title) { events->TitleChange(title); });
    }
    ~CWebEngineControl() override { delete m_pView.data(); }

    QWidget* Widget() override { return m_pView; }
    void Navigate2(const QUrl& url) override { m_pView->load(url); }
    void GoBack() override { m_pView->back(); }
    void GoForward() override { m_pView->forward(); }
    void Stop() override { m_pView->stop(); }
    void Refresh() override { m_pView->reload(); }
    QUrl LocationURL() const override { return m_pView->url(); }
    QString LocationName() const override { return m_pView->title(); }

private:
    QPointer<QWebEngineView> m_pView;
};

} // namespace
} // namespace browser

extern "C" Q_DECL_EXPORT IBrowserControl* TavinelCreateBrowserControl(QWidget* parent,
                                                                      IBrowserEvents* events) {
    return new browser::CWebEngineControl(parent, events);
}
