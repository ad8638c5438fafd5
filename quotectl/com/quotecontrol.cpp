#include "quotecontrol.h"

#include "quoteaboutdlg.h"
#include "quoterequest.h"
#include "ticoramodule.h"
#include "ticoratypes.h"
#include "ticoraversion.h"

#include <QApplication>
#include <QColor>
#include <QMutexLocker>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

constexpr DWORD kMiscStatusContent = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                                     OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
static_assert(kMiscStatusContent == 131473);

constexpr DWORD kSafety = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;
constexpr DWORD kStreamVersion = 0x00010000;

// An OLE colour: 0x00BBGGRR, or 0x80000000 and a system colour index.
QColor TranslateColor(OLE_COLOR c) {
    if ((c & 0xFF000000u) == 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (c & 0xFFu) {
        case 5: // window
            return pal.color(QPalette::Base);
        case 8: // window text
            return pal.color(QPalette::Text);
        case 15: // button face
            return pal.color(QPalette::Button);
        default:
            return pal.color(QPalette::Window);
        }
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

HRESULT PutBstr(const QString& text, BSTR* pVal) {
    *pVal = SysAllocQString(text);
    return *pVal ? S_OK : E_OUTOFMEMORY;
}

} // namespace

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

// --- IDispatch ------------------------------------------------------------------------

HRESULT CQuoteControl::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 1;
    return S_OK;
}

HRESULT CQuoteControl::GetTypeInfo(UINT iTInfo, LCID, ITypeInfo** ppTInfo) {
    if (!ppTInfo)
        return E_POINTER;
    *ppTInfo = nullptr;
    if (iTInfo != 0)
        return MakeHResult(0x8002000B); // DISP_E_BADINDEX
    return CreateTypeInfo(kTypeIQuoteCtl, ppTInfo);
}

HRESULT CQuoteControl::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId) {
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    return TypeGetIDsOfNames(kTypeIQuoteCtl, rgszNames, cNames, rgDispId);
}

HRESULT CQuoteControl::Invoke(DISPID dispIdMember, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pDispParams,
                              VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) {
    if (riid != IID_NULL)
        return DISP_E_UNKNOWNINTERFACE;
    static DISPPARAMS none{nullptr, nullptr, 0, 0};
    DISPPARAMS* params = pDispParams ? pDispParams : &none;
    CComVariant result;
    const HRESULT hr = InvokeMember(dispIdMember, wFlags, params, &result, puArgErr);
    if (FAILED(hr)) {
        // A member's own failure travels in the exception information when there is room.
        const bool own = hr != DISP_E_MEMBERNOTFOUND && hr != DISP_E_BADPARAMCOUNT &&
                         hr != DISP_E_TYPEMISMATCH && hr != DISP_E_NONAMEDARGS &&
                         hr != DISP_E_PARAMNOTFOUND && hr != DISP_E_OVERFLOW;
        if (own && pExcepInfo) {
            *pExcepInfo = EXCEPINFO{};
            pExcepInfo->scode = hr;
            pExcepInfo->bstrSource = SysAllocString(u"Kestrune.QuoteCtl.1");
            return DISP_E_EXCEPTION;
        }
        return hr;
    }
    if (pVarResult) {
        VariantClear(pVarResult);
        *pVarResult = result;
        VariantInit(&result);
    }
    return hr;
}

HRESULT CQuoteControl::InvokeMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                                    UINT* argErr) {
    const bool isGet = flags & DISPATCH_PROPERTYGET;
    const bool isMethod = flags & DISPATCH_METHOD;
    const bool isPut = flags & DISPATCH_PROPERTYPUT;
    auto expect = [&](UINT count) -> HRESULT {
        if (isPut) {
            if (params->cNamedArgs != 1 || !params->rgdispidNamedArgs ||
                params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_PARAMNOTFOUND;
        } else if (params->cNamedArgs != 0) {
            return DISP_E_NONAMEDARGS;
        }
        return params->cArgs == count ? S_OK : DISP_E_BADPARAMCOUNT;
    };
    auto textProperty = [&](HRESULT (CQuoteControl::*get)(BSTR*)) -> HRESULT {
        if (!isGet)
            return DISP_E_MEMBERNOTFOUND;
        if (const HRESULT hr = expect(0); FAILED(hr))
            return hr;
        BSTR value = nullptr;
        const HRESULT hr = (this->*get)(&value);
        if (hr == S_OK) {
            result->vt = VT_BSTR;
            result->bstrVal = value;
        }
        return hr;
    };
    auto longProperty = [&](HRESULT (CQuoteControl::*get)(LONG*)) -> HRESULT {
        if (!isGet)
            return DISP_E_MEMBERNOTFOUND;
        if (const HRESULT hr = expect(0); FAILED(hr))
            return hr;
        LONG value = 0;
        const HRESULT hr = (this->*get)(&value);
        if (SUCCEEDED(hr)) {
            result->vt = VT_I4;
            result->lVal = value;
        }
        return hr;
    };

    switch (id) {
    case DISPID_QUOTE_GETQUOTE:
    case DISPID_QUOTE_SETITEM: {
        if (!isMethod)
            return DISP_E_MEMBERNOTFOUND;
        if (const HRESULT hr = expect(1); FAILED(hr))
            return hr;
        // A text argument is used where it is (the caller owns it); others are converted.
        CComVariant converted;
        BSTR text = params->rgvarg[0].vt == VT_BSTR ? params->rgvarg[0].bstrVal : nullptr;
        if (params->rgvarg[0].vt != VT_BSTR) {
            if (const HRESULT hr = DispGetParam(params, 0, VT_BSTR, &converted, argErr); FAILED(hr))
                return hr;
            text = converted.bstrVal;
        }
        if (id == DISPID_QUOTE_GETQUOTE)
            return GetQuote(text);
        LONG found = 0;
        const HRESULT hr = SetItem(text, &found);
        if (SUCCEEDED(hr)) {
            result->vt = VT_I4;
            result->lVal = found;
        }
        return hr;
    }
    case DISPID_QUOTE_TICKER:
        return textProperty(&CQuoteControl::get_Ticker);
    case DISPID_QUOTE_VOLUME:
        return textProperty(&CQuoteControl::get_Volume);
    case DISPID_QUOTE_LASTTRADE:
        return textProperty(&CQuoteControl::get_LastTrade);
    case DISPID_QUOTE_DATE:
        return textProperty(&CQuoteControl::get_Date);
    case DISPID_QUOTE_TIME:
        return textProperty(&CQuoteControl::get_Time);
    case DISPID_QUOTE_CHANGE:
        return textProperty(&CQuoteControl::get_Change);
    case DISPID_QUOTE_OPEN:
        return textProperty(&CQuoteControl::get_Open);
    case DISPID_QUOTE_HIGH:
        return textProperty(&CQuoteControl::get_High);
    case DISPID_QUOTE_LOW:
        return textProperty(&CQuoteControl::get_Low);
    case DISPID_QUOTE_INTERVAL: {
        if (isPut) {
            if (const HRESULT hr = expect(1); FAILED(hr))
                return hr;
            // The new value is the one named argument.
            CComVariant arg;
            if (const HRESULT hr = VariantChangeType(&arg, &params->rgvarg[0], 0, VT_I4); FAILED(hr)) {
                if (argErr)
                    *argErr = 0;
                return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
            }
            return put_Interval(arg.lVal);
        }
        return longProperty(&CQuoteControl::get_Interval);
    }
    case DISPID_QUOTE_ERRORCODE:
        return longProperty(&CQuoteControl::get_ErrorCode);
    case DISPID_QUOTE_ISBUSY:
        return longProperty(&CQuoteControl::get_IsBusy);
    case DISPID_QUOTE_ABORTASYNCDOWNLOAD:
    case DISPID_QUOTE_ABOUTBOX:
        if (!isMethod)
            return DISP_E_MEMBERNOTFOUND;
        if (const HRESULT hr = expect(0); FAILED(hr))
            return hr;
        return id == DISPID_QUOTE_ABOUTBOX ? AboutBox() : AbortAsyncDownload();
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}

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

// --- IViewObject2 -----------------------------------------------------------------------

HRESULT CQuoteControl::Draw(DWORD dwDrawAspect, HDC hdcDraw, const RECTL* lprcBounds) {
    if (dwDrawAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    auto* painter = static_cast<QPainter*>(hdcDraw);
    if (!painter || !lprcBounds)
        return E_INVALIDARG;
    const QRect bounds(QPoint(lprcBounds->left, lprcBounds->top),
                       QPoint(lprcBounds->right - 1, lprcBounds->bottom - 1));
    // The control shows no data: at run time it takes the container's background.
    if (AmbientUserMode()) {
        CComVariant v;
        CComVariant n;
        OLE_COLOR color = 0x80000005;
        if (SUCCEEDED(GetAmbient(DISPID_AMBIENT_BACKCOLOR, &v)) &&
            SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4)))
            color = OLE_COLOR(n.lVal);
        painter->fillRect(bounds, TranslateColor(color));
    } else {
        painter->drawPixmap(bounds.topLeft(), CTicoraModule::Icon(32));
    }
    return S_OK;
}

HRESULT CQuoteControl::GetExtent(DWORD dwDrawAspect, SIZEL* lpsizel) {
    if (!lpsizel)
        return E_POINTER;
    if (dwDrawAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    *lpsizel = m_sizeExtent;
    return S_OK;
}

// --- IOleInPlaceObject --------------------------------------------------------------------

HRESULT CQuoteControl::GetWindow(HWND* phwnd) {
    if (!phwnd)
        return E_POINTER;
    *phwnd = m_core.Window();
    return *phwnd ? S_OK : E_FAIL;
}

HRESULT CQuoteControl::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

HRESULT CQuoteControl::InPlaceDeactivate() {
    if (!m_bInPlaceActive)
        return S_OK;
    if (m_bUIActive)
        UIDeactivate();
    // Timer off, a running request cut off without an event, the window gone.
    m_core.OnInPlaceDeactivating();
    m_bInPlaceActive = false;
    if (CComPtr<IOleInPlaceSite> site = std::move(m_spInPlaceSite))
        site->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT CQuoteControl::UIDeactivate() {
    if (!m_bUIActive)
        return S_OK;
    m_bUIActive = false;
    if (m_spInPlaceSite)
        m_spInPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT CQuoteControl::SetObjectRects(const RECT*, const RECT*) {
    return S_OK;
}
HRESULT CQuoteControl::ReactivateAndUndo() {
    return E_NOTIMPL;
}

// --- IOleObject ---------------------------------------------------------------------------

HRESULT CQuoteControl::SetClientSite(IOleClientSite* pClientSite) {
    m_spClientSite = pClientSite;
    return S_OK;
}

HRESULT CQuoteControl::GetClientSite(IOleClientSite** ppClientSite) {
    if (!ppClientSite)
        return E_POINTER;
    *ppClientSite = m_spClientSite;
    if (*ppClientSite)
        (*ppClientSite)->AddRef();
    return S_OK;
}

HRESULT CQuoteControl::SetHostNames(LPCOLESTR, LPCOLESTR) {
    return S_OK;
}

HRESULT CQuoteControl::Close(DWORD) {
    InPlaceDeactivate();
    return S_OK;
}

HRESULT CQuoteControl::InPlaceActivate(LONG verb, HWND hwndParent) {
    if (!m_spClientSite)
        return E_UNEXPECTED;
    if (!m_bInPlaceActive) {
        CComPtr<IOleInPlaceSite> site = CComPtr<IOleClientSite>(m_spClientSite).As<IOleInPlaceSite>();
        if (!site || site->CanInPlaceActivate() != S_OK)
            return E_FAIL;
        HWND parent = nullptr;
        if (FAILED(site->GetWindow(&parent)) || !parent)
            parent = hwndParent;
        if (!parent)
            return E_FAIL;
        RECT pos{};
        RECT clip{};
        site->GetWindowContext(&pos, &clip);
        m_spInPlaceSite = site;
        m_hWndParent = parent;
        m_bInPlaceActive = true;
        site->OnInPlaceActivate();
    }
    // Every activation (again) starts the refresh timer with the current Interval.
    m_core.OnInPlaceActivated(m_hWndParent);
    if (verb == OLEIVERB_UIACTIVATE && !m_bUIActive) {
        m_bUIActive = true;
        m_spInPlaceSite->OnUIActivate();
    }
    return S_OK;
}

HRESULT CQuoteControl::DoVerb(LONG iVerb, IOleClientSite* pActiveSite, HWND hwndParent, const RECT*) {
    if (pActiveSite && !m_spClientSite)
        m_spClientSite = pActiveSite;
    switch (iVerb) {
    case OLEIVERB_PRIMARY:
        // In design mode the primary verb shows the property pages, of which there are none.
        if (!AmbientUserMode())
            return S_OK;
        return InPlaceActivate(iVerb, hwndParent);
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
        return InPlaceActivate(iVerb, hwndParent);
    case OLEIVERB_HIDE:
        return UIDeactivate();
    case OLEIVERB_DISCARDUNDOSTATE:
        return S_OK;
    case OLEIVERB_OPEN:
        return E_NOTIMPL;
    default:
        return iVerb > 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
    }
}

HRESULT CQuoteControl::GetUserClassID(CLSID* pClsid) {
    return GetClassID(pClsid);
}

HRESULT CQuoteControl::SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
    if (!psizel)
        return E_POINTER;
    if (dwDrawAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    m_sizeExtent = *psizel;
    m_bRequiresSave = true;
    return S_OK;
}

HRESULT CQuoteControl::GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) {
    if (!pdwStatus)
        return E_POINTER;
    *pdwStatus = dwAspect == DVASPECT_CONTENT ? kMiscStatusContent : 0;
    return S_OK;
}

// --- persistence: only the extent, as "_cx" and "_cy" -------------------------------------

HRESULT CQuoteControl::GetClassID(CLSID* pClassID) {
    if (!pClassID)
        return E_POINTER;
    *pClassID = CLSID_QuoteCtl;
    return S_OK;
}

HRESULT CQuoteControl::IsDirty() {
    return m_bRequiresSave ? S_OK : S_FALSE;
}

HRESULT CQuoteControl::Load(IStream* pStm) {
    if (!pStm)
        return E_POINTER;
    quint32 data[3] = {};
    ULONG read = 0;
    if (FAILED(pStm->Read(data, sizeof data, &read)) || read != sizeof data)
        return STG_E_READFAULT;
    if (data[0] != kStreamVersion)
        return E_FAIL;
    m_sizeExtent.cx = LONG(data[1]);
    m_sizeExtent.cy = LONG(data[2]);
    m_bRequiresSave = false;
    return S_OK;
}

HRESULT CQuoteControl::Save(IStream* pStm, BOOL fClearDirty) {
    if (!pStm)
        return E_POINTER;
    const quint32 data[3] = {kStreamVersion, quint32(m_sizeExtent.cx), quint32(m_sizeExtent.cy)};
    ULONG written = 0;
    if (FAILED(pStm->Write(data, sizeof data, &written)) || written != sizeof data)
        return STG_E_WRITEFAULT;
    if (fClearDirty)
        m_bRequiresSave = false;
    return S_OK;
}

HRESULT CQuoteControl::GetSizeMax(quint64* pCbSize) {
    if (!pCbSize)
        return E_POINTER;
    *pCbSize = 3 * sizeof(quint32);
    return S_OK;
}

HRESULT CQuoteControl::InitNew() {
    return S_OK;
}

HRESULT CQuoteControl::Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) {
    if (!pPropBag)
        return E_POINTER;
    LONG* fields[2] = {&m_sizeExtent.cx, &m_sizeExtent.cy};
    const char16_t* names[2] = {u"_cx", u"_cy"};
    for (int i = 0; i < 2; ++i) {
        CComVariant v;
        v.vt = VT_UI4;
        const HRESULT hr = pPropBag->Read(names[i], &v, pErrorLog);
        // A missing value keeps what the control has; one of the wrong kind is an error.
        if (hr == E_INVALIDARG)
            continue;
        if (FAILED(hr))
            return hr;
        CComVariant u;
        if (FAILED(VariantChangeType(&u, &v, 0, VT_UI4)))
            return DISP_E_TYPEMISMATCH;
        *fields[i] = LONG(u.ulVal);
    }
    m_bRequiresSave = false;
    return S_OK;
}

HRESULT CQuoteControl::Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL) {
    if (!pPropBag)
        return E_POINTER;
    const LONG values[2] = {m_sizeExtent.cx, m_sizeExtent.cy};
    const char16_t* names[2] = {u"_cx", u"_cy"};
    for (int i = 0; i < 2; ++i) {
        CComVariant v;
        v.vt = VT_UI4;
        v.ulVal = ULONG(values[i]);
        if (const HRESULT hr = pPropBag->Write(names[i], &v); FAILED(hr))
            return hr;
    }
    if (fClearDirty)
        m_bRequiresSave = false;
    return S_OK;
}

// --- small interfaces -----------------------------------------------------------------------

HRESULT CQuoteControl::GetPages(CAUUID* pPages) {
    if (!pPages)
        return E_POINTER;
    pPages->cElems = 0;
    pPages->pElems = nullptr;
    return S_OK;
}

HRESULT CQuoteControl::GetClassInfo(ITypeInfo** ppTI) {
    return CreateTypeInfo(kTypeQuoteCtl, ppTI);
}

HRESULT CQuoteControl::GetGUID(DWORD dwGuidKind, GUID* pGUID) {
    if (!pGUID)
        return E_POINTER;
    if (dwGuidKind == GUIDKIND_DEFAULT_SOURCE_DISP_IID) {
        *pGUID = DIID__QuoteEvents;
        return S_OK;
    }
    *pGUID = GUID_NULL;
    return E_FAIL;
}

HRESULT CQuoteControl::InterfaceSupportsErrorInfo(REFIID riid) {
    return riid == IID_IQuoteCtl ? S_OK : S_FALSE;
}

HRESULT CQuoteControl::EnumConnectionPoints(IEnumConnectionPoints** ppEnum) {
    return CreateConnectionPointEnum({&m_cpEvents, &m_cpPropertyNotify}, ppEnum);
}

HRESULT CQuoteControl::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) {
    if (!ppCP)
        return E_POINTER;
    *ppCP = nullptr;
    if (riid == DIID__QuoteEvents)
        *ppCP = &m_cpEvents;
    else if (riid == IID_IPropertyNotifySink)
        *ppCP = &m_cpPropertyNotify;
    else
        return CONNECT_E_NOCONNECTION;
    (*ppCP)->AddRef();
    return S_OK;
}

HRESULT CQuoteControl::SetUpdateOptions(DWORD) {
    return E_NOTIMPL;
}
HRESULT CQuoteControl::GetUpdateOptions(DWORD*) {
    return E_NOTIMPL;
}
HRESULT CQuoteControl::SetSourceMoniker(IUnknown*, REFCLSID) {
    return E_NOTIMPL;
}
HRESULT CQuoteControl::GetSourceMoniker(IUnknown**) {
    return E_NOTIMPL;
}
HRESULT CQuoteControl::SetSourceDisplayName(LPCOLESTR) {
    return E_NOTIMPL;
}
HRESULT CQuoteControl::GetSourceDisplayName(LPOLESTR* ppszDisplayName) {
    if (ppszDisplayName)
        *ppszDisplayName = nullptr;
    return E_FAIL;
}
HRESULT CQuoteControl::BindToSource(DWORD, IUnknown*) {
    return E_NOTIMPL;
}
HRESULT CQuoteControl::BindIfRunning() {
    return S_OK;
}
HRESULT CQuoteControl::GetBoundSource(IUnknown**) {
    return E_NOTIMPL;
}
HRESULT CQuoteControl::UnbindSource() {
    return E_NOTIMPL;
}
HRESULT CQuoteControl::Update(IUnknown*) {
    return E_NOTIMPL;
}

HRESULT CQuoteControl::GetRunningClass(CLSID* lpClsid) {
    if (lpClsid)
        *lpClsid = GUID_NULL;
    return E_UNEXPECTED;
}
HRESULT CQuoteControl::Run(IUnknown*) {
    return S_OK;
}
BOOL CQuoteControl::IsRunning() {
    return TRUE;
}
HRESULT CQuoteControl::LockRunning(BOOL, BOOL) {
    return S_OK;
}
HRESULT CQuoteControl::SetContainedObject(BOOL) {
    return S_OK;
}

HRESULT CQuoteControl::GetInterfaceSafetyOptions(REFIID, DWORD* pdwSupportedOptions,
                                                 DWORD* pdwEnabledOptions) {
    if (!pdwSupportedOptions || !pdwEnabledOptions)
        return E_POINTER;
    *pdwSupportedOptions = kSafety;
    *pdwEnabledOptions = kSafety;
    return S_OK;
}

HRESULT CQuoteControl::SetInterfaceSafetyOptions(REFIID, DWORD, DWORD) {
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
