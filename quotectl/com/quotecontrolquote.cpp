// IQuoteCtl and IQuoteCtlConfig: the quote work, handed to CQuoteCore.
#include "quotecontrol.h"

#include "quoteaboutdlg.h"
#include "quoterequest.h"
#include "ticoramodule.h"
#include "ticoraversion.h"

#include <QApplication>

namespace {

HRESULT PutBstr(const QString& text, BSTR* pVal) {
    *pVal = SysAllocQString(text);
    return *pVal ? S_OK : E_OUTOFMEMORY;
}

} // namespace

// --- IQuoteCtl ------------------------------------------------------------------------

HRESULT CQuoteControl::GetQuote(BSTR bstrTickers) {
    return m_core.GetQuote(BstrView(bstrTickers));
}

HRESULT CQuoteControl::GetField(QuoteField field, BSTR* pVal) {
    if (!pVal)
        return E_POINTER;
    QString text;
    const HRESULT hr = m_core.GetField(field, &text);
    if (hr != S_OK)
        return hr;
    return PutBstr(text, pVal);
}

HRESULT CQuoteControl::get_Ticker(BSTR* pVal) {
    return GetField(QuoteField::Ticker, pVal);
}
HRESULT CQuoteControl::get_Volume(BSTR* pVal) {
    return GetField(QuoteField::Volume, pVal);
}
HRESULT CQuoteControl::get_LastTrade(BSTR* pVal) {
    return GetField(QuoteField::LastTrade, pVal);
}
HRESULT CQuoteControl::get_Date(BSTR* pVal) {
    return GetField(QuoteField::Date, pVal);
}
HRESULT CQuoteControl::get_Time(BSTR* pVal) {
    return GetField(QuoteField::Time, pVal);
}
HRESULT CQuoteControl::get_Change(BSTR* pVal) {
    return GetField(QuoteField::Change, pVal);
}
HRESULT CQuoteControl::get_Open(BSTR* pVal) {
    return GetField(QuoteField::Open, pVal);
}
HRESULT CQuoteControl::get_High(BSTR* pVal) {
    return GetField(QuoteField::High, pVal);
}
HRESULT CQuoteControl::get_Low(BSTR* pVal) {
    return GetField(QuoteField::Low, pVal);
}

HRESULT CQuoteControl::get_Interval(LONG* pVal) {
    if (!pVal)
        return E_POINTER;
    *pVal = m_core.Interval();
    return S_OK;
}

HRESULT CQuoteControl::put_Interval(LONG newVal) {
    return m_core.PutInterval(newVal);
}

HRESULT CQuoteControl::get_ErrorCode(LONG* pVal) {
    if (!pVal)
        return E_POINTER;
    *pVal = m_core.ErrorCode();
    return S_OK;
}

HRESULT CQuoteControl::AbortAsyncDownload() {
    return m_core.AbortAsyncDownload();
}

HRESULT CQuoteControl::SetItem(BSTR Ticker, LONG* pVal) {
    return m_core.SetItem(BstrView(Ticker), pVal);
}

HRESULT CQuoteControl::get_IsBusy(LONG* pVal) {
    if (!pVal)
        return E_POINTER;
    *pVal = m_core.IsBusy();
    return S_OK;
}

HRESULT CQuoteControl::AboutBox() {
    // A host without widgets cannot show a dialog.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return E_UNEXPECTED;
    ShowQuoteAboutBox(QString::fromUtf16(kTicoraVersion.fileVersion), CTicoraModule::Icon(32));
    return S_OK;
}

// --- IQuoteCtlConfig ------------------------------------------------------------------------

HRESULT CQuoteControl::put_Server(BSTR bstrBase) {
    const QString base = BstrToQString(bstrBase);
    if (!base.isEmpty() && BuildQuoteUrl(base, u"X").isEmpty())
        return E_INVALIDARG;
    m_core.SetServerBase(base);
    return S_OK;
}

HRESULT CQuoteControl::get_Server(BSTR* pVal) {
    if (!pVal)
        return E_POINTER;
    return PutBstr(m_core.ServerBase(), pVal);
}

HRESULT CQuoteControl::put_Timeout(LONG ms) {
    m_core.SetTimeout(ms > 0 ? ms : CQuoteDownload::kDefaultTimeoutMs);
    return S_OK;
}

HRESULT CQuoteControl::get_Timeout(LONG* pVal) {
    if (!pVal)
        return E_POINTER;
    *pVal = m_core.Timeout();
    return S_OK;
}
