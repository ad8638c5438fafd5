#include "quotecore.h"

#include "appnames.h"
#include "quoterequest.h"
#include "settingkeys.h"
#include "unknown.h"

#include <QSettings>

#include <algorithm>
#include <cstring>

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
    m_batches = CutIntoBatches(list);
    m_nBatchCount = int(m_batches.size());
    m_slots.assign(size_t(m_nBatchCount), CBatch());
    m_nNextBatch = 1;
    m_nNextParse = 0;
    m_nRunning = 0;
    m_nFailed = m_nBatchCount;
    m_hrFailure = S_OK;
    const HRESULT hr = StartBatch(0, true);
    if (hr == S_OK)
        Advance(false, true);
    return hr;
}

HRESULT CQuoteCore::StartBatch(int n, bool fromGetQuote) {
    m_hrErrorCode = S_OK;
    if (m_bClosing || n < 0 || n >= m_batches.size() || m_batches[n].isEmpty())
        return S_FALSE;
    m_url = BuildQuoteUrl(ServerBase(), m_batches[n]);

    auto* download = new CQuoteDownload(this, m_pHost->ControllingUnknown(), m_nTimeoutMs, m_nMaxReplyBytes);
    m_slots[size_t(n)].download = download;
    ++m_nRunning;
    const HRESULT hr = download->Start(m_url, QuoteNetworkAccess());
    if (SUCCEEDED(hr))
        return S_OK;
    // The start failed: the request ends here, once the batches before it are in.
    m_slots[size_t(n)].download = nullptr;
    --m_nRunning;
    m_hrErrorCode = hr;
    Fail(n, hr, fromGetQuote);
    return hr;
}

void CQuoteCore::OnDownloadData(CQuoteDownload* download, const char* data, qint64 size) {
    int n = m_nNextParse;
    while (n < m_nNextBatch && n < int(m_slots.size()) && m_slots[size_t(n)].download != download)
        ++n;
    if (!download || n >= m_nNextBatch || n >= int(m_slots.size()))
        return;
    CBatch& batch = m_slots[size_t(n)];
    if (data) {
        // Up to the first zero byte: the reply is text.
        const void* zero = std::memchr(data, 0, size_t(size));
        batch.reply.append(data, zero ? static_cast<const char*>(zero) - data : size);
        return;
    }
    batch.download = nullptr;
    --m_nRunning;
    const HRESULT hr = static_cast<HRESULT>(size);
    if (hr == S_OK) {
        batch.done = true;
        if (HasWindow())
            m_pWindow->SendMessage(WM_REPLY_READY);
        return;
    }
    // Failed, aborted or unreachable: batches not yet fetched are dropped, the quotes
    // of those before it stay readable.
    Fail(n, hr, false);
}

void CQuoteCore::Fail(int n, HRESULT hr, bool fromGetQuote) {
    if (n < m_nFailed) {
        m_nFailed = n;
        m_hrFailure = hr;
    }
    for (int k = m_nFailed + 1; k < m_nNextBatch; ++k) {
        CBatch& later = m_slots[size_t(k)];
        if (CQuoteDownload* d = std::exchange(later.download, nullptr)) {
            --m_nRunning;
            d->m_bSuppressEnd = true;
            d->Abort();
        }
        later.reply.clear();
    }
    m_slots[size_t(n)].reply.clear();
    Advance(false, fromGetQuote);
}

void CQuoteCore::EndRequest(HRESULT hr, bool fire) {
    m_bBusy = false;
    m_slots.clear();
    m_nNextBatch = m_nNextParse = m_nRunning = 0;
    if (fire && !m_bClosing)
        m_pHost->FireOnQuote(hr);
}

void CQuoteCore::Advance(bool parse, bool fromGetQuote) {
    const int last = std::min(m_nFailed, m_nBatchCount);
    if (parse) {
        while (m_nNextParse < last && m_slots[size_t(m_nNextParse)].done) {
            const QByteArray reply = std::exchange(m_slots[size_t(m_nNextParse)].reply, QByteArray());
            m_items.ParseReply(reply.constData(), reply.size());
            ++m_nNextParse;
        }
    }
    if (m_nNextParse >= last) {
        // Every batch before the failed one parsed (or all of them).
        if (m_nFailed < m_nBatchCount || parse)
            EndRequest(m_nFailed < m_nBatchCount ? m_hrFailure : S_OK,
                       !fromGetQuote || m_nFailed >= m_nBatchCount);
        return;
    }
    while (!m_bClosing && m_nRunning < kParallel && m_nNextBatch < last) {
        const int n = m_nNextBatch++;
        if (StartBatch(n, fromGetQuote) != S_OK)
            return;
    }
}

long CQuoteCore::OnReplyReady() {
    if (!m_pHost->AmbientUserMode() || !m_pHost->IsInPlaceActive())
        return 0;
    Advance(true, false);
    return 0;
}

HRESULT CQuoteCore::AbortAsyncDownload() {
    // The first batch still running ends with E_ABORT; the later ones go with it.
    if (m_bClosing)
        return S_OK;
    for (int n = m_nNextParse; n < m_nNextBatch; ++n) {
        if (CQuoteDownload* d = m_slots[size_t(n)].download) {
            d->Abort();
            break;
        }
    }
    return S_OK;
}

void CQuoteCore::StopDownload() {
    for (CBatch& batch : m_slots) {
        if (CQuoteDownload* d = std::exchange(batch.download, nullptr)) {
            d->m_bSuppressEnd = true;
            d->Abort();
        }
    }
    m_nRunning = 0;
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
    if (m_nRunning > 0) {
        StopDownload();
        m_bBusy = false;
        m_slots.clear();
        m_nNextBatch = m_nNextParse = 0;
    }
    DestroyWindow();
}

void CQuoteCore::OnWindowTimer(int) {
    CHostGuard guard(m_pHost->ControllingUnknown());
    if (m_pHost->AmbientUserMode() && m_pHost->IsInPlaceActive())
        m_pHost->FireOnTimer();
}
