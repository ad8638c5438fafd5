#include "viewquotecontrol.h"

#include "quotectlclient.h"
#include "servinggateway.h"

namespace portfolio {
namespace {

// A call the control refuses (a failure it raises) gives the fallback instead.
template <typename R, typename F> R Quietly(F call, R fallback) {
    try {
        return call();
    } catch (const CDispatchException&) {
        return fallback;
    }
}

} // namespace
} // namespace portfolio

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
    QObject::connect(&CServingGateway::Instance(), &CServingGateway::Changed, m_pCtl.get(),
                     [this] { FollowServingGateway(); });
    FollowServingGateway();
}

void CViewQuoteControl::FollowServingGateway() {
    const CServingGateway& gateway = CServingGateway::Instance();
    portfolio::Quietly([&] { return m_pCtl->SetRunServer(gateway.Address()), 0; }, 0);
    // A refresh held while the server was not decided runs now.
    if (gateway.MayFetch() && m_nWantedInterval > 0)
        portfolio::Quietly([&] { return m_pCtl->SetInterval(m_nWantedInterval), 0; }, 0);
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
    m_nWantedInterval = ms;
    // No tick, so no request, before the server of this run is known to be the right one.
    if (!CServingGateway::Instance().MayFetch())
        ms = 0;
    portfolio::Quietly([&] { return m_pCtl->SetInterval(ms), 0; }, 0);
}

bool CViewQuoteControl::GetQuote(const QString& tickers) {
    return portfolio::Quietly([&] { return m_pCtl->GetQuote(tickers), true; }, false);
}

long CViewQuoteControl::GetErrorCode() {
    try {
        return m_pCtl->GetErrorCode();
    } catch (const CDispatchException& e) {
        return e.m_scError ? long(e.m_scError) : -1;
    }
}

long CViewQuoteControl::GetIsBusy() {
    return portfolio::Quietly([&] { return m_pCtl->GetIsBusy(); }, 0L);
}

void CViewQuoteControl::AbortAsyncDownload() {
    portfolio::Quietly([&] { return m_pCtl->AbortAsyncDownload(), 0; }, 0);
}

long CViewQuoteControl::SetItem(const QString& ticker) {
    return portfolio::Quietly([&] { return m_pCtl->SetItem(ticker); }, 0L);
}

QString CViewQuoteControl::Field(QString (CQuoteCtl::*getter)()) {
    // A field the control refuses (while busy) reads as the empty text.
    return portfolio::Quietly([&] { return (m_pCtl.get()->*getter)(); }, QString());
}
