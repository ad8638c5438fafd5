// The small interfaces: property pages, class information, error information, connection points,
// links, running and safety.
#include "quotecontrol.h"

#include "ticoratypes.h"

namespace {

constexpr DWORD kSafety = INTERFACESAFE_FOR_UNTRUSTED_CALLER | INTERFACESAFE_FOR_UNTRUSTED_DATA;

} // namespace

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
