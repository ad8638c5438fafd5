#pragma once
// One download of one quote URL on the control's thread: over plain HTTP by a
// connection of the thread's own (quotehttp.h), else by the network access of the
// thread; always fresh from the server, nothing cached, and no redirect to another
// server followed. It hands every piece of the reply to its sink as it arrives and ends
// exactly once with a result code, which the sink gets too unless m_bSuppressEnd is
// set. While it runs it holds a counted reference to the control, so the control
// outlives the end of its download.

#include "comtypes.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

class CQuoteHttpGet;
class QNetworkAccessManager;
class QNetworkReply;
struct IUnknown;
class CQuoteDownload;

class IQuoteDownloadSink {
public:
    // With data: a piece of the reply, size bytes. At the end: data is null and size is
    // the result (0 for success).
    virtual void OnDownloadData(CQuoteDownload* download, const char* data, qint64 size) = 0;

protected:
    ~IQuoteDownloadSink() = default;
};

class CQuoteDownload final : public QObject {
    Q_OBJECT
public:
    // A download with no complete reply by then has failed.
    static constexpr int kDefaultTimeoutMs = 30000;
    // A longer reply for one batch is not quote data.
    static constexpr qint64 kDefaultMaxReplyBytes = 1 << 20;

    // control may be null (no counted reference then).
    CQuoteDownload(IQuoteDownloadSink* sink, IUnknown* control, int timeoutMs = kDefaultTimeoutMs,
                   qint64 maxReplyBytes = kDefaultMaxReplyBytes);

    // Starts the transfer (network is used for what CQuoteHttpGet does not speak). On
    // failure the object is gone when this returns, having reported nothing; the
    // result says why (INET_E_INVALID_URL for a bad address).
    HRESULT Start(const QUrl& url, QNetworkAccessManager* network);
    // Cancels the transfer: it ends with E_ABORT.
    void Abort();

    qint64 BytesReceived() const { return m_nBytes; }

    bool m_bSuppressEnd = false;

private:
    ~CQuoteDownload() override;
    void OnReadyRead();
    void OnFinished();
    // Hands on a piece of the reply; false once the download has ended.
    bool Deliver(const char* data, qint64 size, int status);
    void End(HRESULT hr);

    IQuoteDownloadSink* m_pSink;
    IUnknown* m_pControl;
    QPointer<QNetworkReply> m_reply;
    CQuoteHttpGet* m_pHttp = nullptr;
    int m_nStatus = 0;
    QTimer m_timeout;
    int m_nTimeoutMs;
    qint64 m_nMaxBytes;
    qint64 m_nBytes = 0;
    bool m_bEnded = false;
};

// The network access shared by the quote controls of the calling thread.
QNetworkAccessManager* QuoteNetworkAccess();

// The result code of a finished reply: 0, or the failure of the transfer or an HTTP
// status of 300 and above (a redirect to another server is not followed).
HRESULT QuoteReplyResult(const QNetworkReply* reply);
