#include "dispcall.h"

#include <algorithm>
#include <vector>

CDispatchException::CDispatchException(HRESULT hr, QString description)
    : m_scError(hr), m_strDescription(std::move(description)) {
    m_what = QStringLiteral("dispatch call failed with 0x%1%2")
                 .arg(quint32(hr), 8, 16, QLatin1Char('0'))
                 .arg(m_strDescription.isEmpty() ? QString() : QStringLiteral(": ") + m_strDescription)
                 .toUtf8();
}

CComVariant DispInvoke(IDispatch* disp, DISPID id, WORD flags, std::initializer_list<VARIANT> args) {
    if (!disp)
        throw CDispatchException(E_POINTER);
    // Arguments travel last first; the variants are borrowed, not owned.
    constexpr size_t kInPlace = 8;
    VARIANTARG inPlace[kInPlace];
    std::vector<VARIANTARG> many;
    VARIANTARG* argv = inPlace;
    if (args.size() > kInPlace) {
        many.resize(args.size());
        argv = many.data();
    }
    std::reverse_copy(args.begin(), args.end(), argv);
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{argv, nullptr, UINT(args.size()), 0};
    if (flags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) {
        params.rgdispidNamedArgs = &named;
        params.cNamedArgs = 1;
    }
    CComVariant result;
    EXCEPINFO info{};
    UINT argErr = 0;
    const HRESULT hr = disp->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params,
                                    (flags & DISPATCH_PROPERTYPUT) ? nullptr : &result, &info, &argErr);
    if (FAILED(hr)) {
        HRESULT code = hr;
        QString description;
        if (hr == DISP_E_EXCEPTION) {
            if (info.pfnDeferredFillIn)
                info.pfnDeferredFillIn(&info);
            code = info.scode ? info.scode : MakeHResult(0x80040000u | info.wCode);
            description = BstrToQString(info.bstrDescription);
        }
        ClearExcepInfo(&info);
        throw CDispatchException(code, description);
    }
    ClearExcepInfo(&info);
    return result;
}

HRESULT CDispatchSink::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_IDispatch || riid == m_iid) {
        *ppv = static_cast<IDispatch*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CDispatchSink::AddRef() {
    return ++m_cRef;
}

ULONG CDispatchSink::Release() {
    const ULONG n = --m_cRef;
    if (n == 0)
        delete this;
    return n;
}

HRESULT CDispatchSink::GetTypeInfoCount(UINT* pctinfo) {
    if (!pctinfo)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

HRESULT CDispatchSink::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo) {
    if (ppTInfo)
        *ppTInfo = nullptr;
    return E_NOTIMPL;
}

HRESULT CDispatchSink::GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) {
    return E_NOTIMPL;
}

HRESULT CDispatchSink::Invoke(DISPID dispIdMember, REFIID, LCID, WORD, DISPPARAMS* pDispParams, VARIANT*,
                              EXCEPINFO*, UINT*) {
    static const DISPPARAMS none{nullptr, nullptr, 0, 0};
    if (m_handler) {
        // The handler may drop the last outside reference to this sink.
        AddRef();
        Handler handler = m_handler;
        handler(dispIdMember, pDispParams ? pDispParams : &none);
        Release();
    }
    return S_OK;
}
