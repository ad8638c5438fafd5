#pragma once

// A stand-in for a live quote upstream on the loopback: serves recorded replies by symbol, counts
// what it was asked and how many requests it held at once.

#include "httpserver.h"

#include <QHash>
#include <QTimer>
#include <QUrl>

class CFakeUpstream : public QObject {
public:
    struct Canned {
        int m_nStatus = 200;
        QByteArray m_type = QByteArrayLiteral("application/json");
        QByteArray m_body;
    };

    // keyOf: which canned reply a request gets (the symbol, the query ...).
    explicit CFakeUpstream(std::function<QString(const CHttpRequest&)> keyOf)
        : m_keyOf(std::move(keyOf)),
          m_server([this](const CHttpRequest& r, const CHttpResponder& a) { Take(r, a); }) {
        m_server.Listen(QHostAddress::LocalHost, 0);
    }

    QUrl Base() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.Port())); }
    void Set(const QString& strKey, const Canned& canned) { m_canned.insert(strKey, canned); }
    void SetDelay(int nMsecs) { m_nDelayMsecs = nMsecs; }
    // The reply of key sends the asker to location with status (a redirect).
    void SetRedirect(const QString& strKey, int nStatus, const QByteArray& location) {
        m_canned.insert(strKey, Canned{nStatus, "text/plain", "moved"});
        m_locations.insert(strKey, location);
    }

    QList<CHttpRequest> m_requests;
    int m_nHeld = 0;
    int m_nMostHeld = 0;

private:
    void Take(const CHttpRequest& request, const CHttpResponder& responder) {
        m_requests.append(request);
        const Canned c = m_canned.value(m_keyOf(request), Canned{404, "application/json", "{}"});
        CHttpResponse response;
        response.m_nStatus = c.m_nStatus;
        response.m_contentType = c.m_type;
        response.m_body = c.m_body;
        if (m_locations.contains(m_keyOf(request)))
            response.m_headers.append({"Location", m_locations.value(m_keyOf(request))});
        m_nMostHeld = std::max(m_nMostHeld, ++m_nHeld);
        QTimer::singleShot(m_nDelayMsecs, this, [this, responder, response] {
            --m_nHeld;
            responder.Send(response);
        });
    }

    std::function<QString(const CHttpRequest&)> m_keyOf;
    CHttpServer m_server;
    QHash<QString, Canned> m_canned;
    QHash<QString, QByteArray> m_locations;
    int m_nDelayMsecs = 0;
};
