// IPersistStreamInit and IPersistPropertyBag.
#include "quotecontrol.h"

namespace {

constexpr DWORD kStreamVersion = 0x00010000;

} // namespace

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
