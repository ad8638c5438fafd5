#pragma once
// One GET over plain HTTP/1.1 on the calling thread, on a connection of the thread's
// own that stays open for the next request to the same server. A request of many
// batches thus pays neither the network access manager's hand-overs to its thread
// nor a connection per batch. A redirect is followed only on the same server. What
// this does not speak (https, a proxy, a user name in the address) stays with the
// network access manager: see QuoteHttpCanGet.

#include "comtypes.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <functional>

class QTcpSocket;

// Whether CQuoteHttpGet can fetch url itself.
bool QuoteHttpCanGet(const QUrl& url);

class CQuoteHttpGet final : public QObject {
public:
    explicit CQuoteHttpGet(QObject* parent = nullptr);
    ~CQuoteHttpGet() override;

    // The status of the final answer, before any of its body.
    std::function<void(int status)> onHead;
    // A piece of the final answer's body; false stops the transfer (nothing more is called).
    std::function<bool(const char* data, qint64 size)> onBody;
    // The end: S_OK when the whole answer came (whatever its status), else why not.
    // Called once, unless Abort came first; the connection is back for the next
    // request by then.
    std::function<void(HRESULT result)> onEnd;

    void Start(const QUrl& url);
    // Ends the transfer without a word; the connection is closed.
    void Abort();

private:
    enum class Body { None, Length, Chunked, UntilClose };

    void Connect(bool mayReuse);
    void Send();
    void OnReadyRead();
    void OnClosed();
    // Works through what has come; false once the transfer is over.
    bool ReadHead();
    bool ReadBody();
    bool Deliver(const char* data, qint64 size);
    void Complete();
    void Fail(HRESULT hr);
    void DropSocket();

    QUrl m_url;
    QString m_strKey;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_in;
    bool m_bReused = false;
    bool m_bRetried = false;
    bool m_bAnswering = false; // a byte of the answer to this request has come
    bool m_bInBody = false;
    bool m_bKeepAlive = true;
    bool m_bDone = false;
    Body m_body = Body::None;
    qint64 m_nLeft = 0;       // of the body, or of the chunk
    bool m_bChunkEnd = false; // the line end after a chunk's bytes is next
    bool m_bTrailers = false;
    int m_nStatus = 0;
    int m_nRedirects = 0;
    QUrl m_redirect;
};
