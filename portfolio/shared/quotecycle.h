#pragma once
// The quote cycle that the portfolio and the stock watch views share.
//
// Each view owns one quote control and one CQuoteCycle. The view arms the
// control's timer through the cycle; the control's OnTimer event goes to
// CQuoteCycle::OnTimer, the one handler of both views; its OnQuote event goes to
// the view's own handler, which copies the reply its own way and then calls
// ArmAfterReply. Every Interval the views give:
//
//   opening, after a purchase, an added stock or edited properties  ArmSoon: 1000 (Auto Update off: 0)
//   start of OnTimer                                                0
//   OnTimer with no tickers, or GetQuote refused at once            the view's refresh interval (or 0)
//   reply with code 0                                               the view's refresh interval (or 0)
//   reply with a failure code                                       15000 (or 0)
//   Refresh, when allowed                                           50, whatever Auto Update says
//
// A view whose quote control could not be created works without quotes: no
// call reaches the missing control, Refresh and Stop stay disabled.
//
// The view answers IQuoteListHost; the control is reached through
// IQuoteControl (the view's CQuoteCtl, or a test's fake).

#include "quoteapply.h"

#include <QString>

// What the views use of their quote control. Fields of the selected reply line
// come through IQuoteItems.
class IQuoteControl : public IQuoteItems {
public:
    // Interval in milliseconds: n > 0 raises OnTimer every n ms, 0 stops it.
    virtual void SetInterval(long ms) = 0;
    // Starts the download; false when the control refused it with a failure
    // (its first download could not start), which counts as a nonzero ErrorCode.
    virtual bool GetQuote(const QString& tickers) = 0;
    virtual long GetErrorCode() = 0;
    virtual long GetIsBusy() = 0;
    virtual void AbortAsyncDownload() = 0;
};

// What the cycle asks of its view.
class IQuoteListHost {
public:
    virtual ~IQuoteListHost() = default;
    // The tickers joined by ",".
    virtual QString QuoteTickers() const = 0;
    // The view's own refresh interval in ms and the "Auto Update" setting, read
    // at each use so that changed settings apply to the next arming.
    virtual int QuoteRefreshInterval() const = 0;
    virtual bool QuoteAutoUpdate() const = 0;
    // Rows in the list (Refresh needs at least one where the view says so).
    virtual int QuoteRowCount() const = 0;
    // WM_QUOTE_BUSY to the main window: a download started (true) or ended.
    virtual void NotifyQuoteBusy(bool busy) = 0;
};

class CQuoteCycle {
public:
    static constexpr long kSoonInterval = 1000;
    static constexpr long kRetryInterval = 15000;
    static constexpr long kRefreshInterval = 50;

    // control null: the view has no quote control. refreshNeedsRows: Refresh is
    // allowed only while the list has a row (the portfolio list) or always (the
    // stock watch list).
    CQuoteCycle(IQuoteControl* control, IQuoteListHost& host, bool refreshNeedsRows);

    bool HasControl() const { return m_pControl != nullptr; }
    IQuoteControl* Control() const { return m_pControl; }

    // The shared OnTimer handler.
    void OnTimer();

    // 1000 when Auto Update is on, else 0.
    void ArmSoon();
    // After a reply: the refresh interval for code 0, 15000 for a failure; 0
    // either way when Auto Update is off.
    void ArmAfterReply(long errorCode);
    // The refresh interval, or 0 without Auto Update.
    void ArmRegular();

    // Refresh: 50 ms when allowed; returns whether it was armed.
    bool Refresh();
    bool CanRefresh();
    // Stop: aborts a running download.
    void Stop();
    bool CanStop() { return IsBusy(); }
    bool IsBusy();
    // The view is closing: stop a running download and the timer.
    void Shutdown();

    // The last Interval given to the control (-1 before the first), so the
    // armed state can be read without waiting for the timer.
    long LastInterval() const { return m_nLastInterval; }

private:
    void SetInterval(long ms);

    IQuoteControl* m_pControl;
    IQuoteListHost& m_host;
    bool m_bRefreshNeedsRows;
    long m_nLastInterval = -1;
};
