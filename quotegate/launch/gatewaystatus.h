#pragma once
// Asks a quote server which source it serves: GET /status, whose X-Quote-Source header names it. A
// server that names none (an older gateway, another kind of server) gives the empty name.

#include "quotesourceid.h"

#include <QObject>
#include <QUrl>

class QNetworkAccessManager;
class QNetworkReply;

class CGatewayStatus : public QObject {
    Q_OBJECT
public:
    static constexpr int kDefaultMsecs = 5000;

    explicit CGatewayStatus(QObject* parent = nullptr);
    ~CGatewayStatus() override;

    // Asynchronous: Answered follows once, also on failure. A new Ask drops the one under way.
    void Ask(const QUrl& server, int nMsecs = kDefaultMsecs);
    void Abort();

    // Waits for the answer, turning an event loop of its own (for the command-line tools).
    static CQuoteSourceId AskNow(const QUrl& server, int nMsecs = kDefaultMsecs);

signals:
    void Answered(const CQuoteSourceId& id);

private:
    QNetworkAccessManager* m_pNetwork;
    QNetworkReply* m_pReply = nullptr;
};
