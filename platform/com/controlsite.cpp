#include "controlsite.h"

#include "cocreate.h"

COleControlSite::COleControlSite(HWND parent) : m_hWndParent(parent) {}

COleControlSite::~COleControlSite() {
    DestroyControl();
}

HRESULT COleControlSite::CreateControl(REFCLSID clsid) {
    DestroyControl();
    CComPtr<IUnknown> control;
    const HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                        reinterpret_cast<void**>(&control));
    if (FAILED(hr))
        return hr;
    return AttachControl(control);
}

HRESULT COleControlSite::AttachControl(IUnknown* control) {
    DestroyControl();
    if (!control)
        return E_POINTER;
    CComPtr<IOleObject> ole;
    HRESULT hr = control->QueryInterface(&ole);
    if (FAILED(hr))
        return hr;
    hr = ole->SetClientSite(this);
    if (FAILED(hr))
        return hr;
    m_spControl = control;
    m_spOleObject = ole;
    hr = DoVerb(OLEIVERB_INPLACEACTIVATE);
    if (FAILED(hr))
        DestroyControl();
    return hr;
}

HRESULT COleControlSite::DoVerb(LONG verb) {
    if (!m_spOleObject)
        return E_UNEXPECTED;
    RECT pos{0, 0, 0, 0};
    return m_spOleObject->DoVerb(verb, this, m_hWndParent, &pos);
}

void COleControlSite::DestroyControl() {
    if (!m_spOleObject)
        return;
    // Keep this site alive while the control lets go of it.
    AddRef();
    CComPtr<IOleObject> ole = std::move(m_spOleObject);
    ole->Close(OLECLOSE_NOSAVE);
    ole->SetClientSite(nullptr);
    ole.Release();
    m_spControl.Release();
    m_bInPlaceActive = m_bUIActive = false;
    Release();
}

HRESULT COleControlSite::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IOleClientSite)
        *ppv = static_cast<IOleClientSite*>(this);
    else if (riid == IID_IOleWindow || riid == IID_IOleInPlaceSite)
        *ppv = static_cast<IOleInPlaceSite*>(this);
    else if (riid == IID_IDispatch)
        *ppv = static_cast<IDispatch*>(this);
    else {
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    AddRef();
    return S_OK;
}

ULONG COleControlSite::AddRef() {
    return ++m_cRef;
}

ULONG COleControlSite::Release() {
    const ULONG n = --m_cRef;
    if (n == 0)
        delete this;
    return n;
}

HRESULT COleControlSite::SaveObject() {
    return E_NOTIMPL;
}
HRESULT COleControlSite::GetMoniker(DWORD, DWORD, IUnknown** ppmk) {
    if (ppmk)
        *ppmk = nullptr;
    return E_NOTIMPL;
}
HRESULT COleControlSite::GetContainer(IUnknown** ppContainer) {
    if (ppContainer)
        *ppContainer = nullptr;
    return E_NOINTERFACE;
}
HRESULT COleControlSite::ShowObject() {
    return S_OK;
}
HRESULT COleControlSite::OnShowWindow(BOOL) {
    return S_OK;
}
HRESULT COleControlSite::RequestNewObjectLayout() {
    return E_NOTIMPL;
}

HRESULT COleControlSite::GetWindow(HWND* phwnd) {
    if (!phwnd)
        return E_POINTER;
    *phwnd = m_hWndParent;
    return m_hWndParent ? S_OK : E_FAIL;
}
HRESULT COleControlSite::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}
HRESULT COleControlSite::CanInPlaceActivate() {
    return m_hWndParent ? S_OK : S_FALSE;
}
HRESULT COleControlSite::OnInPlaceActivate() {
    m_bInPlaceActive = true;
    return S_OK;
}
HRESULT COleControlSite::OnUIActivate() {
    m_bUIActive = true;
    return S_OK;
}
HRESULT COleControlSite::GetWindowContext(RECT* lprcPosRect, RECT* lprcClipRect) {
    // The control lives hidden and without size.
    if (lprcPosRect)
        *lprcPosRect = RECT{0, 0, 0, 0};
    if (lprcClipRect)
        *lprcClipRect = RECT{0, 0, 0, 0};
    return S_OK;
}
HRESULT COleControlSite::Scroll(SIZE) {
    return E_NOTIMPL;
}
HRESULT COleControlSite::OnUIDeactivate(BOOL) {
    m_bUIActive = false;
    return S_OK;
}
HRESULT COleControlSite::OnInPlaceDeactivate() {
    m_bInPlaceActive = false;
    return S_OK;
}
HRESULT COleControlSite::DiscardUndoState() {
    return E_NOTIMPL;
}
HRESULT COleControlSite::DeactivateAndUndo() {
    return E_NOTIMPL;
}
HRESULT COleControlSite::OnPosRectChange(const RECT*) {
    return S_OK;
}

HRESULT COleControlSite::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}
HRESULT COleControlSite::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}
HRESULT COleControlSite::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT COleControlSite::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags, DISPPARAMS*,
                                VARIANT* pVarResult, EXCEPINFO*, UINT*) {
    if (!(wFlags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    if (!pVarResult)
        return E_POINTER;
    switch (dispIdMember) {
    case DISPID_AMBIENT_USERMODE:
        VariantClear(pVarResult);
        pVarResult->vt = VT_BOOL;
        pVarResult->boolVal = m_bUserMode ? VARIANT_TRUE : VARIANT_FALSE;
        return S_OK;
    case DISPID_AMBIENT_BACKCOLOR:
        VariantClear(pVarResult);
        pVarResult->vt = VT_I4;
        pVarResult->lVal = static_cast<LONG>(m_crBackColor);
        return S_OK;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
}
