#pragma once
// The quote control of a portfolio or stock watch view: a CQuoteCtl created by
// class identifier as a hidden child of the view, with the view's quote cycle
// around it. The control's OnTimer goes to the cycle's shared handler, its
// OnQuote to the view's own handler. When the control cannot be created the
// cycle has none and nothing is ever called on it. The control asks the server that serves this run
// (CServingGateway); while that is not decided, or no server may be used, its timer is held.

#include "quotectlclient.h"
#include "quotecycle.h"

#include <functional>
#include <memory>

class CViewQuoteControl : public IQuoteControl {
public:
    CViewQuoteControl(int controlId, IQuoteListHost& host, bool refreshNeedsRows,
                      std::function<void(long)> onQuote);
    ~CViewQuoteControl() override;
    CViewQuoteControl(const CViewQuoteControl&) = delete;
    CViewQuoteControl& operator=(const CViewQuoteControl&) = delete;

    CQuoteCycle& Cycle() { return *m_pCycle; }
    bool HasControl() const;
    // The wrapper itself (tests point it at their quote server).
    CQuoteCtl& Ctl() { return *m_pCtl; }

    // The view is going: no more events, a running download stops, the control goes.
    void Close();

    // IQuoteControl: failures the control raises become "nothing" answers here.
    void SetInterval(long ms) override;
    bool GetQuote(const QString& tickers) override;
    long GetErrorCode() override;
    long GetIsBusy() override;
    void AbortAsyncDownload() override;
    long SetItem(const QString& ticker) override;
    QString GetLastTrade() override { return Field(&CQuoteCtl::GetLastTrade); }
    QString GetChange() override { return Field(&CQuoteCtl::GetChange); }
    QString GetVolume() override { return Field(&CQuoteCtl::GetVolume); }
    QString GetOpen() override { return Field(&CQuoteCtl::GetOpen); }
    QString GetHigh() override { return Field(&CQuoteCtl::GetHigh); }
    QString GetLow() override { return Field(&CQuoteCtl::GetLow); }
    QString GetDate() override { return Field(&CQuoteCtl::GetDate); }
    QString GetTime() override { return Field(&CQuoteCtl::GetTime); }

private:
    QString Field(QString (CQuoteCtl::*getter)());
    void FollowServingGateway();

    long m_nWantedInterval = 0;

    std::unique_ptr<CQuoteCtl> m_pCtl;
    std::unique_ptr<CQuoteCycle> m_pCycle;
};
