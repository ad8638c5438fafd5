#include "quotecontrol.h"

#include "ticoramodule.h"

#include <QMutexLocker>

// --- creation and counting ----------------------------------------------------------

CQuoteControl::CQuoteControl(IUnknown* outer)
    : m_inner(this), m_pOuter(outer ? outer : &m_inner),
      m_cpEvents(static_cast<IConnectionPointContainer*>(this), DIID__QuoteEvents, &m_lock),
      m_cpPropertyNotify(static_cast<IConnectionPointContainer*>(this), IID_IPropertyNotifySink, &m_lock),
      m_core(this) {
    CTicoraModule::Lock();
}

CQuoteControl::~CQuoteControl() {
    m_cpEvents.DisconnectAll();
    m_cpPropertyNotify.DisconnectAll();
    m_spInPlaceSite.Release();
    m_spClientSite.Release();
    CTicoraModule::Unlock();
}

HRESULT CQuoteControl::Create(IUnknown* outer, REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    // An outer object may only hold the inner IUnknown.
    if (outer && riid != IID_IUnknown)
        return CLASS_E_NOAGGREGATION;
    auto* control = new CQuoteControl(outer);
    control->m_inner.AddRef();
    const HRESULT hr = control->m_inner.QueryInterface(riid, ppv);
    control->m_inner.Release();
    return hr;
}

HRESULT CQuoteControl::CInner::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown) {
        *ppv = static_cast<IUnknown*>(this);
        AddRef();
        return S_OK;
    }
    return m_pOwner->InternalQueryInterface(riid, ppv);
}

ULONG CQuoteControl::CInner::AddRef() {
    return ++m_cRef;
}

ULONG CQuoteControl::CInner::Release() {
    const ULONG n = --m_cRef;
    if (n == 0)
        delete m_pOwner;
    return n;
}

HRESULT CQuoteControl::InternalQueryInterface(REFIID riid, void** ppv) {
    void* p = nullptr;
    if (riid == IID_IQuoteCtl || riid == IID_IDispatch)
        p = static_cast<IQuoteCtl*>(this);
    else if (riid == IID_IViewObject2 || riid == IID_IViewObject)
        p = static_cast<IViewObject2*>(this);
    else if (riid == IID_IOleInPlaceObject || riid == IID_IOleWindow)
        p = static_cast<IOleInPlaceObject*>(this);
    else if (riid == IID_IOleObject)
        p = static_cast<IOleObject*>(this);
    else if (riid == IID_IPersistStreamInit)
        p = static_cast<IPersistStreamInit*>(this);
    else if (riid == IID_ISpecifyPropertyPages)
        p = static_cast<ISpecifyPropertyPages*>(this);
    else if (riid == IID_IProvideClassInfo || riid == IID_IProvideClassInfo2)
        p = static_cast<IProvideClassInfo2*>(this);
    else if (riid == IID_ISupportErrorInfo)
        p = static_cast<ISupportErrorInfo*>(this);
    else if (riid == IID_IConnectionPointContainer)
        p = static_cast<IConnectionPointContainer*>(this);
    else if (riid == IID_IPersistPropertyBag)
        p = static_cast<IPersistPropertyBag*>(this);
    else if (riid == IID_IOleLink)
        p = static_cast<IOleLink*>(this);
    else if (riid == IID_IRunnableObject)
        p = static_cast<IRunnableObject*>(this);
    else if (riid == IID_IObjectSafety)
        p = static_cast<IObjectSafety*>(this);
    else if (riid == IID_IQuoteCtlConfig)
        p = static_cast<IQuoteCtlConfig*>(this);
    else if (riid == IID_IPersist)
        p = static_cast<IPersistStreamInit*>(this);
    *ppv = p;
    if (!p)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

HRESULT CQuoteControl::QueryInterface(REFIID riid, void** ppv) {
    return m_pOuter->QueryInterface(riid, ppv);
}
ULONG CQuoteControl::AddRef() {
    return m_pOuter->AddRef();
}
ULONG CQuoteControl::Release() {
    return m_pOuter->Release();
}

// --- events ---------------------------------------------------------------------------

void CQuoteControl::FireEvent(DISPID id, VARIANT* args, UINT count) {
    QMutexLocker lock(&m_lock);
    DISPPARAMS params{args, nullptr, count, 0};
    for (size_t i = 0; i < m_cpEvents.SinkCount(); ++i) {
        const CComPtr<IUnknown> sink = m_cpEvents.Sink(i);
        if (!sink)
            continue;
        // The sink was connected as the event interface, a dispatch interface.
        auto* disp = reinterpret_cast<IDispatch*>(sink.Get());
        disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, nullptr, nullptr, nullptr);
    }
}

void CQuoteControl::FireOnQuote(LONG errorCode) {
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_I4;
    arg.lVal = errorCode;
    FireEvent(DISPID_QUOTEEVENTS_ONQUOTE, &arg, 1);
}

void CQuoteControl::FireOnTimer() {
    FireEvent(DISPID_QUOTEEVENTS_ONTIMER, nullptr, 0);
}

// --- container --------------------------------------------------------------------------

HRESULT CQuoteControl::GetAmbient(DISPID id, VARIANT* result) {
    if (!m_spClientSite)
        return E_FAIL;
    const CComPtr<IDispatch> ambient = CComPtr<IOleClientSite>(m_spClientSite).As<IDispatch>();
    if (!ambient)
        return E_NOINTERFACE;
    DISPPARAMS none{nullptr, nullptr, 0, 0};
    return ambient->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, result, nullptr,
                           nullptr);
}

bool CQuoteControl::AmbientUserMode() {
    CComVariant v;
    CComVariant b;
    if (FAILED(GetAmbient(DISPID_AMBIENT_USERMODE, &v)) || FAILED(VariantChangeType(&b, &v, 0, VT_BOOL)))
        return true;
    return b.boolVal != VARIANT_FALSE;
}

bool CQuoteControl::IsInPlaceActive() {
    return m_bInPlaceActive;
}
