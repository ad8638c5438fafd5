#include "quotectlclient.h"

#include "connpoint.h"
#include "controlsite.h"
#include "ticora_i.h"

#include <QPointer>

CQuoteCtl::CQuoteCtl(QObject* parent) : QObject(parent) {}

CQuoteCtl::~CQuoteCtl() {
    DestroyControl();
}

bool CQuoteCtl::CreateControl(QObject* parentView, int nID, HRESULT* phr) {
    DestroyControl();
    m_nID = nID;
    if (parentView && parent() != parentView)
        setParent(parentView);
    // The control's window lives in a holder of its own below this object, so that
    // it goes away with the view.
    m_pHolder = new QObject(this);
    m_pHolder->setObjectName(QString::number(nID));
    m_pSite = new COleControlSite(m_pHolder);
    HRESULT hr = m_pSite->CreateControl(CLSID_QuoteCtl);
    if (SUCCEEDED(hr))
        hr = m_pSite->Control()->QueryInterface(&m_pDispatch);
    if (SUCCEEDED(hr)) {
        QPointer<CQuoteCtl> self(this);
        m_pSink = new CDispatchSink(DIID__QuoteEvents, [self](DISPID id, const DISPPARAMS* params) {
            if (self)
                self->OnEvent(id, params);
        });
        hr = ConnectSink(m_pSite->Control(), DIID__QuoteEvents, m_pSink, &m_dwCookie);
    }
    if (phr)
        *phr = hr;
    if (FAILED(hr)) {
        DestroyControl();
        return false;
    }
    return true;
}

void CQuoteCtl::DestroyControl() {
    if (m_pSite && m_pSite->Control() && m_dwCookie)
        DisconnectSink(m_pSite->Control(), DIID__QuoteEvents, m_dwCookie);
    m_dwCookie = 0;
    if (m_pSink) {
        m_pSink->Detach();
        m_pSink->Release();
        m_pSink = nullptr;
    }
    if (m_pDispatch) {
        m_pDispatch->Release();
        m_pDispatch = nullptr;
    }
    if (m_pSite) {
        m_pSite->DestroyControl();
        m_pSite->Release();
        m_pSite = nullptr;
    }
    delete m_pHolder;
    m_pHolder = nullptr;
}

IUnknown* CQuoteCtl::GetControlUnknown() const {
    return m_pSite ? m_pSite->Control() : nullptr;
}

void CQuoteCtl::OnEvent(DISPID id, const DISPPARAMS* params) {
    if (id == DISPID_QUOTEEVENTS_ONQUOTE) {
        CComVariant code;
        if (FAILED(DispGetParam(params, 0, VT_I4, &code, nullptr)))
            return;
        emit OnQuote(code.lVal);
    } else if (id == DISPID_QUOTEEVENTS_ONTIMER) {
        emit OnTimer();
    }
}

CComVariant CQuoteCtl::Call(DISPID id, WORD flags, std::initializer_list<VARIANT> args) {
    if (!m_pDispatch)
        return CComVariant();
    // The control may be let go by a handler of an event raised inside this call.
    IDispatch* disp = m_pDispatch;
    disp->AddRef();
    struct Release {
        IDispatch* p;
        ~Release() { p->Release(); }
    } release{disp};
    return DispInvoke(disp, id, flags, args);
}

namespace quotectl {
namespace {

QString Text(const CComVariant& v) {
    return v.vt == VT_BSTR ? BstrToQString(v.bstrVal) : QString();
}

long Number(const CComVariant& v) {
    CComVariant n;
    return SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4)) ? n.lVal : 0;
}

} // namespace
} // namespace quotectl

void CQuoteCtl::GetQuote(const QString& tickers) {
    CComVariant arg{QStringView(tickers)};
    Call(DISPID_QUOTE_GETQUOTE, DISPATCH_METHOD, {arg});
}

QString CQuoteCtl::GetTextProperty(DISPID id) {
    return quotectl::Text(Call(id, DISPATCH_PROPERTYGET));
}

QString CQuoteCtl::GetVolume() {
    return GetTextProperty(DISPID_QUOTE_VOLUME);
}
QString CQuoteCtl::GetLastTrade() {
    return GetTextProperty(DISPID_QUOTE_LASTTRADE);
}
QString CQuoteCtl::GetDate() {
    return GetTextProperty(DISPID_QUOTE_DATE);
}
QString CQuoteCtl::GetTime() {
    return GetTextProperty(DISPID_QUOTE_TIME);
}
QString CQuoteCtl::GetChange() {
    return GetTextProperty(DISPID_QUOTE_CHANGE);
}
QString CQuoteCtl::GetOpen() {
    return GetTextProperty(DISPID_QUOTE_OPEN);
}
QString CQuoteCtl::GetHigh() {
    return GetTextProperty(DISPID_QUOTE_HIGH);
}
QString CQuoteCtl::GetLow() {
    return GetTextProperty(DISPID_QUOTE_LOW);
}

void CQuoteCtl::SetInterval(long ms) {
    CComVariant arg{LONG(ms)};
    Call(DISPID_QUOTE_INTERVAL, DISPATCH_PROPERTYPUT, {arg});
}

long CQuoteCtl::GetErrorCode() {
    if (!m_pDispatch)
        return E_FAIL;
    return quotectl::Number(Call(DISPID_QUOTE_ERRORCODE, DISPATCH_PROPERTYGET));
}

void CQuoteCtl::AbortAsyncDownload() {
    Call(DISPID_QUOTE_ABORTASYNCDOWNLOAD, DISPATCH_METHOD);
}

long CQuoteCtl::SetItem(const QString& ticker) {
    CComVariant arg{QStringView(ticker)};
    return quotectl::Number(Call(DISPID_QUOTE_SETITEM, DISPATCH_METHOD, {arg}));
}

long CQuoteCtl::GetIsBusy() {
    return quotectl::Number(Call(DISPID_QUOTE_ISBUSY, DISPATCH_PROPERTYGET));
}

void CQuoteCtl::SetRunServer(const QString& base) {
    if (!m_bServerChosen)
        PutServer(base);
}

void CQuoteCtl::SetServer(const QString& base) {
    m_bServerChosen = true;
    PutServer(base);
}

void CQuoteCtl::PutServer(const QString& base) {
    if (!m_pSite || !m_pSite->Control())
        return;
    CComPtr<IQuoteCtlConfig> config;
    if (FAILED(m_pSite->Control()->QueryInterface(&config)))
        return;
    CComBSTR value(base);
    if (const HRESULT hr = config->put_Server(value); FAILED(hr))
        throw CDispatchException(hr, QStringLiteral("not a quote server address: ") + base);
}

void CQuoteCtl::SetTimeout(int ms) {
    if (!m_pSite || !m_pSite->Control())
        return;
    CComPtr<IQuoteCtlConfig> config;
    if (SUCCEEDED(m_pSite->Control()->QueryInterface(&config)))
        config->put_Timeout(ms);
}
