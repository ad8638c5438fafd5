#pragma once
// The quote control's logic without its component shell: the request of a ticker
// list in batches of 50, one download after the other, the parsed quotes and the
// selection of one of them, the refresh timer and the two events. It runs on the
// thread of the control's window; the shell (or a test) provides the container's
// answers and receives the events through IQuoteCoreHost.

#include "quotedownload.h"
#include "quoteitems.h"
#include "quotewindow.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>

struct IUnknown;

class IQuoteCoreHost {
public:
    // The container's ambient UserMode (true when it does not say).
    virtual bool AmbientUserMode() = 0;
    virtual bool IsInPlaceActive() = 0;
    virtual void FireOnQuote(LONG errorCode) = 0;
    virtual void FireOnTimer() = 0;
    // The object that a running download keeps alive, or null.
    virtual IUnknown* ControllingUnknown() = 0;

protected:
    ~IQuoteCoreHost() = default;
};

class CQuoteCore final : public IQuoteDownloadSink, public IQuoteWindowHandler {
public:
    explicit CQuoteCore(IQuoteCoreHost* host);
    // The control's final release: nothing is started or raised any more, and a
    // running download is cancelled without a word.
    ~CQuoteCore();
    CQuoteCore(const CQuoteCore&) = delete;
    CQuoteCore& operator=(const CQuoteCore&) = delete;

    // Requests
    HRESULT GetQuote(QStringView tickers);
    HRESULT AbortAsyncDownload();
    LONG IsBusy() const { return m_bBusy ? -1 : 0; }
    HRESULT ErrorCode() const { return m_hrErrorCode; }

    // Quotes of the last request
    HRESULT SetItem(QStringView ticker, LONG* pVal);
    // S_FALSE (out untouched) without a selection, E_FAIL while a request runs.
    HRESULT GetField(QuoteField field, QString* out) const;
    const CQuoteItems& Items() const { return m_items; }

    // Refresh timer
    LONG Interval() const { return m_nInterval; }
    HRESULT PutInterval(LONG ms);

    // In-place activation: the control's window is made as a child of parent (once)
    // and the refresh timer starts when Interval is positive.
    void OnInPlaceActivated(QObject* parent);
    // Leaving it: the timer stops, a running request ends without an event and the
    // window goes away.
    void OnInPlaceDeactivating();
    CQuoteWindow* Window() const { return m_pWindow; }

    // The quote server: the base set here (at each batch's start), else the
    // "Settings\Quote Server" "URL" value of the program's settings, read once a request.
    void SetServerBase(const QString& base) { m_strServerBase = base; }
    QString ServerBase() const;
    void SetTimeout(int ms) { m_nTimeoutMs = ms; }
    int Timeout() const { return m_nTimeoutMs; }
    void SetMaxReplyBytes(qint64 bytes) { m_nMaxReplyBytes = bytes; }

    // IQuoteDownloadSink
    void OnDownloadData(CQuoteDownload* download, const char* data, qint64 size) override;
    // IQuoteWindowHandler
    void OnWindowTimer(int id) override;
    long OnReplyReady() override;

private:
    // A failed start ends the request (m_bBusy cleared) and raises nothing.
    HRESULT StartBatch(int n);
    void StopDownload();
    void DestroyWindow();
    // Gone too when its parent was destroyed first.
    bool HasWindow() const { return !m_pWindow.isNull(); }

    IQuoteCoreHost* m_pHost;

    // Request state
    QStringList m_batches;
    int m_nBatchCount = 0;
    int m_nNextBatch = 0;
    QUrl m_url;
    QByteArray m_reply;
    CQuoteDownload* m_pDownload = nullptr;
    HRESULT m_hrErrorCode = S_OK;
    bool m_bBusy = false;
    bool m_bClosing = false;

    // Quotes
    CQuoteItems m_items;
    qsizetype m_nCurrent = -1;

    // Timer and window
    LONG m_nInterval = 0;
    QPointer<CQuoteWindow> m_pWindow;

    QString m_strServerBase;
    QString m_strRequestServer; // the settings' server, as the request began
    int m_nTimeoutMs = CQuoteDownload::kDefaultTimeoutMs;
    qint64 m_nMaxReplyBytes = CQuoteDownload::kDefaultMaxReplyBytes;
};

// The quote server of the program's settings (Setting::kQuoteServerURL, read
// straight from the store of the program's names).
QString QuoteServerFromSettings();
