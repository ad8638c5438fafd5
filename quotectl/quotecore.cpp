#include "quotecore.h"

#include "appnames.h"
#include "quoterequest.h"
#include "settingkeys.h"
#include "unknown.h"

#include <QSettings>

#include <cstring>

namespace quotectl {
namespace {

// Holds the control alive while a handler of one of its events may drop the last
// reference to it.
class CHostGuard {
public:
    explicit CHostGuard(IUnknown* unk) : m_pUnk(unk) {
        if (m_pUnk)
            m_pUnk->AddRef();
    }
    ~CHostGuard() {
        if (m_pUnk)
            m_pUnk->Release();
    }
    CHostGuard(const CHostGuard&) = delete;
    CHostGuard& operator=(const CHostGuard&) = delete;

private:
    IUnknown* m_pUnk;
};

} // namespace
} // namespace quotectl

QString QuoteServerFromSettings() {
    QSettings settings(QString::fromUtf16(kOrganization), QString::fromUtf16(kApplication));
    return settings.value(SettingsKeyPath(Setting::kQuoteServerURL), DefaultText(Setting::kQuoteServerURL))
        .toString();
}

CQuoteCore::CQuoteCore(IQuoteCoreHost* host) : m_pHost(host) {}

CQuoteCore::~CQuoteCore() {
    m_bClosing = true;
    StopDownload();
    DestroyWindow();
}

void CQuoteCore::DestroyWindow() {
    // Later: the window may be delivering the tick that got us here.
    if (CQuoteWindow* window = m_pWindow.data()) {
        window->Detach();
        window->deleteLater();
    }
    m_pWindow = nullptr;
}

QString CQuoteCore::ServerBase() const {
    return m_strServerBase.isEmpty() ? QuoteServerFromSettings() : m_strServerBase;
}

HRESULT CQuoteCore::GetQuote(QStringView tickers) {
    if (m_bBusy)
        return E_FAIL;
    m_bBusy = true;
    m_hrErrorCode = S_OK;
    const QString list = tickers.toString();
    if (list.isEmpty()) {
        m_bBusy = false;
        return S_FALSE;
    }
    m_nCurrent = -1;
    m_items.Clear();
    m_reply.clear();
    m_batches = CutIntoBatches(list);
    m_nBatchCount = int(m_batches.size());
    m_nNextBatch = 1;
    // A settings store is read once a request, not once a batch.
    m_strRequestServer = m_strServerBase.isEmpty() ? QuoteServerFromSettings() : QString();
    return StartBatch(0);
}

HRESULT CQuoteCore::StartBatch(int n) {
    m_hrErrorCode = S_OK;
    if (m_bClosing || n < 0 || n >= m_batches.size() || m_batches[n].isEmpty())
        return S_FALSE;
    if (m_strServerBase.isEmpty() && m_strRequestServer.isEmpty())
        m_strRequestServer = QuoteServerFromSettings();
    m_url = BuildQuoteUrl(m_strServerBase.isEmpty() ? m_strRequestServer : m_strServerBase, m_batches[n]);

    HRESULT result = S_OK;
    if (m_pDownload) {
        m_hrErrorCode = E_FAIL;
    } else {
        auto* download =
            new CQuoteDownload(this, m_pHost->ControllingUnknown(), m_nTimeoutMs, m_nMaxReplyBytes);
        m_pDownload = download;
        const HRESULT hr = download->Start(m_url, QuoteNetworkAccess());
        if (SUCCEEDED(hr))
            return S_OK;
        m_hrErrorCode = hr;
        result = hr;
    }
    // The start failed: the request ends here.
    m_pDownload = nullptr;
    m_bBusy = false;
    return result;
}

void CQuoteCore::OnDownloadData(CQuoteDownload* download, const char* data, qint64 size) {
    if (download != m_pDownload)
        return;
    if (data) {
        // Up to the first zero byte: the reply is text.
        const void* zero = std::memchr(data, 0, size_t(size));
        m_reply.append(data, zero ? static_cast<const char*>(zero) - data : size);
        return;
    }
    m_pDownload = nullptr;
    const HRESULT hr = static_cast<HRESULT>(size);
    if (hr == S_OK) {
        if (HasWindow())
            m_pWindow->SendMessage(WM_REPLY_READY);
        return;
    }
    // Failed, aborted or unreachable: batches not yet fetched are dropped, the quotes
    // of those already parsed stay readable.
    m_bBusy = false;
    m_reply.clear();
    if (!m_bClosing)
        m_pHost->FireOnQuote(hr);
}

long CQuoteCore::OnReplyReady() {
    if (!m_pHost->AmbientUserMode() || !m_pHost->IsInPlaceActive())
        return 0;
    const QByteArray reply = std::exchange(m_reply, QByteArray());
    if (m_nNextBatch >= m_nBatchCount) {
        m_items.ParseReply(reply.constData(), reply.size());
        m_bBusy = false;
        if (!m_bClosing)
            m_pHost->FireOnQuote(S_OK);
        return 0;
    }
    // The next batch is asked for before this reply is parsed, so the parsing runs while
    // the server answers; still one download at a time, and only after this one succeeded.
    const bool ask = !m_bClosing;
    if (ask)
        StartBatch(m_nNextBatch++);
    m_items.ParseReply(reply.constData(), reply.size());
    // A batch that could not start ends the request once the quotes before it are in.
    if (ask && !m_bBusy && !m_bClosing)
        m_pHost->FireOnQuote(m_hrErrorCode);
    return 0;
}

HRESULT CQuoteCore::AbortAsyncDownload() {
    if (m_pDownload && !m_bClosing)
        m_pDownload->Abort();
    return S_OK;
}

void CQuoteCore::StopDownload() {
    if (CQuoteDownload* download = std::exchange(m_pDownload, nullptr)) {
        download->m_bSuppressEnd = true;
        download->Abort();
    }
}

HRESULT CQuoteCore::SetItem(QStringView ticker, LONG* pVal) {
    if (m_bBusy)
        return E_FAIL;
    if (!pVal)
        return E_POINTER;
    *pVal = 0;
    m_nCurrent = m_items.Find(ticker);
    if (m_nCurrent >= 0)
        *pVal = -1;
    return S_OK;
}

HRESULT CQuoteCore::GetField(QuoteField field, QString* out) const {
    if (m_bBusy)
        return E_FAIL;
    if (m_nCurrent < 0)
        return S_FALSE;
    *out = m_items.Field(m_nCurrent, field);
    return S_OK;
}

HRESULT CQuoteCore::PutInterval(LONG ms) {
    m_nInterval = ms;
    if (!m_pHost->AmbientUserMode() || !HasWindow())
        return S_OK;
    if (ms < 1)
        m_pWindow->KillTimer(ID_REFRESH_TIMER);
    else
        m_pWindow->SetTimer(ID_REFRESH_TIMER, ms);
    return S_OK;
}

void CQuoteCore::OnInPlaceActivated(QObject* parent) {
    if (!HasWindow())
        m_pWindow = new CQuoteWindow(parent, this);
    if (m_nInterval > 0)
        m_pWindow->SetTimer(ID_REFRESH_TIMER, m_nInterval);
}

void CQuoteCore::OnInPlaceDeactivating() {
    if (HasWindow())
        m_pWindow->KillTimer(ID_REFRESH_TIMER);
    // A request cut off here ends silently; the control is idle again, so it can be
    // activated and asked anew.
    if (m_pDownload) {
        StopDownload();
        m_bBusy = false;
        m_reply.clear();
    }
    DestroyWindow();
}

void CQuoteCore::OnWindowTimer(int) {
    quotectl::CHostGuard guard(m_pHost->ControllingUnknown());
    if (m_pHost->AmbientUserMode() && m_pHost->IsInPlaceActive())
        m_pHost->FireOnTimer();
}
