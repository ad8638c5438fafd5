#include "quotedownload.h"

#include "quotehttp.h"
#include "unknown.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThread>

namespace quotectl {
namespace {

HRESULT ResultOfStatus(int status) {
    if (status == 404 || status == 410)
        return INET_E_RESOURCE_NOT_FOUND;
    // A redirect still standing was not followed: its page is no quote data.
    return status >= 300 ? INET_E_DOWNLOAD_FAILURE : S_OK;
}

} // namespace
} // namespace quotectl

HRESULT QuoteReplyResult(const QNetworkReply* reply) {
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (const HRESULT hr = quotectl::ResultOfStatus(status); FAILED(hr))
        return hr;
    switch (reply->error()) {
    case QNetworkReply::NoError:
        return S_OK;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::ProxyConnectionRefusedError:
        return INET_E_CANNOT_CONNECT;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ContentNotFoundError:
        return INET_E_RESOURCE_NOT_FOUND;
    case QNetworkReply::TimeoutError:
    case QNetworkReply::ProxyTimeoutError:
        return INET_E_CONNECTION_TIMEOUT;
    case QNetworkReply::OperationCanceledError:
        return E_ABORT;
    case QNetworkReply::SslHandshakeFailedError:
        return INET_E_SECURITY_PROBLEM;
    case QNetworkReply::ProtocolUnknownError:
        return INET_E_UNKNOWN_PROTOCOL;
    default:
        return INET_E_DOWNLOAD_FAILURE;
    }
}

QNetworkAccessManager* QuoteNetworkAccess() {
    static thread_local QPointer<QNetworkAccessManager> network;
    if (!network) {
        QObject* owner = QCoreApplication::instance();
        if (owner && owner->thread() != QThread::currentThread())
            owner = nullptr;
        network = new QNetworkAccessManager(owner);
    }
    return network;
}

CQuoteDownload::CQuoteDownload(IQuoteDownloadSink* sink, IUnknown* control, int timeoutMs,
                               qint64 maxReplyBytes)
    : m_pSink(sink), m_pControl(control), m_nTimeoutMs(timeoutMs), m_nMaxBytes(maxReplyBytes) {
    if (m_pControl)
        m_pControl->AddRef();
    m_timeout.setSingleShot(true);
    connect(&m_timeout, &QTimer::timeout, this, [this] { End(INET_E_CONNECTION_TIMEOUT); });
}

CQuoteDownload::~CQuoteDownload() {
    if (m_reply)
        m_reply->deleteLater();
}

HRESULT CQuoteDownload::Start(const QUrl& url, QNetworkAccessManager* network) {
    const bool own = url.isValid() && QuoteHttpCanGet(url);
    if (!url.isValid() || url.isEmpty() || (!own && !network)) {
        m_bSuppressEnd = true;
        End(INET_E_INVALID_URL);
        return INET_E_INVALID_URL;
    }
    if (m_nTimeoutMs > 0)
        m_timeout.start(m_nTimeoutMs);
    if (own) {
        m_pHttp = new CQuoteHttpGet(this);
        m_pHttp->onHead = [this](int status) { m_nStatus = status; };
        m_pHttp->onBody = [this](const char* data, qint64 size) { return Deliver(data, size, m_nStatus); };
        m_pHttp->onEnd = [this](HRESULT hr) {
            if (FAILED(hr))
                End(hr);
            else
                End(quotectl::ResultOfStatus(m_nStatus));
        };
        m_pHttp->Start(url);
        return S_OK;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // Prices come from the server the user named, never from one it sends the request on to.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setRawHeader("Cache-Control", "no-cache");
    request.setRawHeader("Pragma", "no-cache");
    m_reply = network->get(request);
    connect(m_reply, &QIODevice::readyRead, this, &CQuoteDownload::OnReadyRead);
    connect(m_reply, &QNetworkReply::finished, this, &CQuoteDownload::OnFinished);
    return S_OK;
}

void CQuoteDownload::Abort() {
    End(E_ABORT);
}

bool CQuoteDownload::Deliver(const char* data, qint64 size, int status) {
    if (m_bEnded)
        return false;
    if (size <= 0)
        return true;
    m_nBytes += size;
    if (m_nBytes > m_nMaxBytes) {
        End(INET_E_DOWNLOAD_FAILURE);
        return false;
    }
    // The page of an error status is no part of the reply; the end reports the failure.
    if (FAILED(quotectl::ResultOfStatus(status)))
        return true;
    m_pSink->OnDownloadData(this, data, size);
    return !m_bEnded;
}

void CQuoteDownload::OnReadyRead() {
    if (m_bEnded)
        return;
    const QByteArray bytes = m_reply->readAll();
    Deliver(bytes.constData(), bytes.size(),
            m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt());
}

void CQuoteDownload::OnFinished() {
    if (m_bEnded)
        return;
    const QByteArray bytes = m_reply->readAll();
    if (Deliver(bytes.constData(), bytes.size(),
                m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt()))
        End(QuoteReplyResult(m_reply));
}

void CQuoteDownload::End(HRESULT hr) {
    if (m_bEnded)
        return;
    m_bEnded = true;
    m_timeout.stop();
    if (m_pHttp)
        m_pHttp->Abort();
    if (m_reply) {
        m_reply->disconnect(this);
        // A reply that already failed (an error status) needs no abort.
        if (m_reply->isRunning() && m_reply->error() == QNetworkReply::NoError)
            m_reply->abort();
    }
    if (!m_bSuppressEnd)
        m_pSink->OnDownloadData(this, nullptr, hr);
    // The control may go away here; nothing of it is touched afterwards.
    if (IUnknown* control = std::exchange(m_pControl, nullptr))
        control->Release();
    deleteLater();
}
