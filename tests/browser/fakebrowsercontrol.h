#pragma once
// A browser control that records what it is asked and lets a test raise its
// events, in place of the web engine.

#include "browsercontrol.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>

class CFakeControl : public IBrowserControl {
public:
    CFakeControl(QWidget* parent, IBrowserEvents* events)
        : m_pWidget(new QWidget(parent)), m_pEvents(events) {}
    ~CFakeControl() override { ++s_nDestroyed; }
    QWidget* Widget() override { return m_pWidget; }
    void Navigate2(const QUrl& url) override { m_calls << QStringLiteral("navigate ") + url.toString(); }
    void GoBack() override { m_calls << QStringLiteral("back"); }
    void GoForward() override { m_calls << QStringLiteral("forward"); }
    void Stop() override { m_calls << QStringLiteral("stop"); }
    void Refresh() override { m_calls << QStringLiteral("refresh"); }
    QUrl LocationURL() const override { return m_url; }
    QString LocationName() const override { return m_title; }

    // A whole page load as the engine reports it.
    void Load(const QUrl& url, const QString& title) {
        m_pEvents->BeforeNavigate2(url);
        m_pEvents->NavigateComplete2(url);
        m_pEvents->DocumentComplete(url);
        m_pEvents->TitleChange(title);
        m_url = url;
        m_title = title;
    }
    QUrl m_url;
    QString m_title;
    QWidget* m_pWidget;
    IBrowserEvents* m_pEvents;
    QStringList m_calls;
    static inline int s_nDestroyed = 0;
};
