#include "viewquotecontrol.h"

#include "quotectlclient.h"

namespace {

// A getter the control refuses (while busy) reads as the empty text.
template <typename F> QString Text(CQuoteCtl& ctl, F getter) {
    try {
        return (ctl.*getter)();
    } catch (const CDispatchException&) {
        return QString();
    }
}

} // namespace

CViewQuoteControl::CViewQuoteControl(int controlId, IQuoteListHost& host, bool refreshNeedsRows,
                                     std::function<void(long)> onQuote)
    : m_pCtl(std::make_unique<CQuoteCtl>()) {
    // Owned here rather than by the view's widget tree, so it goes exactly when the view says.
    const bool created = m_pCtl->CreateControl(nullptr, controlId);
    m_pCycle = std::make_unique<CQuoteCycle>(created ? this : nullptr, host, refreshNeedsRows);
    if (!created)
        return;
    QObject::connect(m_pCtl.get(), &CQuoteCtl::OnTimer, m_pCtl.get(), [this] { m_pCycle->OnTimer(); });
    QObject::connect(m_pCtl.get(), &CQuoteCtl::OnQuote, m_pCtl.get(),
                     [onQuote = std::move(onQuote)](long code) { onQuote(code); });
}

CViewQuoteControl::~CViewQuoteControl() {
    Close();
}

bool CViewQuoteControl::HasControl() const {
    return m_pCycle && m_pCycle->HasControl() && m_pCtl->HasControl();
}

void CViewQuoteControl::Close() {
    if (!m_pCtl)
        return;
    QObject::disconnect(m_pCtl.get(), nullptr, nullptr, nullptr);
    if (HasControl())
        m_pCycle->Shutdown();
    m_pCtl->DestroyControl();
}

void CViewQuoteControl::SetInterval(long ms) {
    try {
        m_pCtl->SetInterval(ms);
    } catch (const CDispatchException&) {
    }
}

bool CViewQuoteControl::GetQuote(const QString& tickers) {
    try {
        m_pCtl->GetQuote(tickers);
    } catch (const CDispatchException&) {
        return false;
    }
    return true;
}

long CViewQuoteControl::GetErrorCode() {
    try {
        return m_pCtl->GetErrorCode();
    } catch (const CDispatchException& e) {
        return e.m_scError ? long(e.m_scError) : -1;
    }
}

long CViewQuoteControl::GetIsBusy() {
    try {
        return m_pCtl->GetIsBusy();
    } catch (const CDispatchException&) {
        return 0;
    }
}

void CViewQuoteControl::AbortAsyncDownload() {
    try {
        m_pCtl->AbortAsyncDownload();
    } catch (const CDispatchException&) {
    }
}

long CViewQuoteControl::SetItem(const QString& ticker) {
    try {
        return m_pCtl->SetItem(ticker);
    } catch (const CDispatchException&) {
        return 0;
    }
}

QString CViewQuoteControl::GetLastTrade() {
    return Text(*m_pCtl, &CQuoteCtl::GetLastTrade);
}
QString CViewQuoteControl::GetChange() {
    return Text(*m_pCtl, &CQuoteCtl::GetChange);
}
QString CViewQuoteControl::GetVolume() {
    return Text(*m_pCtl, &CQuoteCtl::GetVolume);
}
QString CViewQuoteControl::GetOpen() {
    return Text(*m_pCtl, &CQuoteCtl::GetOpen);
}
QString CViewQuoteControl::GetHigh() {
    return Text(*m_pCtl, &CQuoteCtl::GetHigh);
}
QString CViewQuoteControl::GetLow() {
    return Text(*m_pCtl, &CQuoteCtl::GetLow);
}
QString CViewQuoteControl::GetDate() {
    return Text(*m_pCtl, &CQuoteCtl::GetDate);
}
QString CViewQuoteControl::GetTime() {
    return Text(*m_pCtl, &CQuoteCtl::GetTime);
}
