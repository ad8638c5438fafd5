#include "quotecycle.h"

CQuoteCycle::CQuoteCycle(IQuoteControl* control, IQuoteListHost& host, bool refreshNeedsRows)
    : m_pControl(control), m_host(host), m_bRefreshNeedsRows(refreshNeedsRows) {}

void CQuoteCycle::SetInterval(long ms) {
    if (!m_pControl)
        return;
    m_nLastInterval = ms;
    m_pControl->SetInterval(ms);
}

void CQuoteCycle::OnTimer() {
    if (!m_pControl)
        return;
    SetInterval(0);
    const QString tickers = m_host.QuoteTickers();
    if (!tickers.isEmpty()) {
        m_host.NotifyQuoteBusy(true);
        const bool accepted = m_pControl->GetQuote(tickers);
        if (accepted && m_pControl->GetErrorCode() == 0)
            return; // OnQuote follows
        // Not started: the busy state shown stays until the next reply or activation.
    }
    ArmRegular();
}

void CQuoteCycle::ArmSoon() {
    SetInterval(m_host.QuoteAutoUpdate() ? kSoonInterval : 0);
}

void CQuoteCycle::ArmRegular() {
    SetInterval(m_host.QuoteAutoUpdate() ? long(m_host.QuoteRefreshInterval()) : 0);
}

void CQuoteCycle::ArmAfterReply(long errorCode) {
    if (errorCode == 0)
        ArmRegular();
    else
        SetInterval(m_host.QuoteAutoUpdate() ? kRetryInterval : 0);
}

bool CQuoteCycle::CanRefresh() {
    if (!m_pControl)
        return false;
    if (m_bRefreshNeedsRows && m_host.QuoteRowCount() < 1)
        return false;
    return !m_pControl->GetIsBusy();
}

bool CQuoteCycle::Refresh() {
    if (!CanRefresh())
        return false;
    SetInterval(kRefreshInterval);
    return true;
}

bool CQuoteCycle::IsBusy() {
    return m_pControl && m_pControl->GetIsBusy();
}

void CQuoteCycle::Stop() {
    if (IsBusy())
        m_pControl->AbortAsyncDownload();
}

void CQuoteCycle::Shutdown() {
    if (!m_pControl)
        return;
    if (m_pControl->GetIsBusy())
        m_pControl->AbortAsyncDownload();
    SetInterval(0);
}
