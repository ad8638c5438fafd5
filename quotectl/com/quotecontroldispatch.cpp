// IDispatch: the members by their dispatch identifiers, as a table.
#include "quotecontrol.h"

#include "ticoratypes.h"

namespace {

// One call through IDispatch::Invoke, as the members' handlers see it.
struct CDispCall {
    WORD flags;
    DISPPARAMS* params;
    VARIANT* result;
    UINT* argErr;

    bool IsGet() const { return flags & DISPATCH_PROPERTYGET; }
    bool IsMethod() const { return flags & DISPATCH_METHOD; }
    bool IsPut() const { return flags & DISPATCH_PROPERTYPUT; }

    // count positional arguments; a put has its value as the one named argument.
    HRESULT Expect(UINT count) const {
        if (IsPut()) {
            if (params->cNamedArgs != 1 || !params->rgdispidNamedArgs ||
                params->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
                return DISP_E_PARAMNOTFOUND;
        } else if (params->cNamedArgs != 0) {
            return DISP_E_NONAMEDARGS;
        }
        return params->cArgs == count ? S_OK : DISP_E_BADPARAMCOUNT;
    }

    void ReturnLong(LONG value) const {
        result->vt = VT_I4;
        result->lVal = value;
    }
};

using DispInvoke = HRESULT (*)(CQuoteControl&, const CDispCall&);

struct DispMember {
    DISPID id;
    DispInvoke invoke;
};

template <HRESULT (CQuoteControl::*Get)(BSTR*)>
HRESULT TextProperty(CQuoteControl& control, const CDispCall& call) {
    if (!call.IsGet())
        return DISP_E_MEMBERNOTFOUND;
    if (const HRESULT hr = call.Expect(0); FAILED(hr))
        return hr;
    BSTR value = nullptr;
    const HRESULT hr = (control.*Get)(&value);
    if (hr == S_OK) {
        call.result->vt = VT_BSTR;
        call.result->bstrVal = value;
    }
    return hr;
}

template <HRESULT (CQuoteControl::*Get)(LONG*)>
HRESULT LongProperty(CQuoteControl& control, const CDispCall& call) {
    if (!call.IsGet())
        return DISP_E_MEMBERNOTFOUND;
    if (const HRESULT hr = call.Expect(0); FAILED(hr))
        return hr;
    LONG value = 0;
    const HRESULT hr = (control.*Get)(&value);
    if (SUCCEEDED(hr))
        call.ReturnLong(value);
    return hr;
}

template <HRESULT (CQuoteControl::*Do)()> HRESULT PlainMethod(CQuoteControl& control, const CDispCall& call) {
    if (!call.IsMethod())
        return DISP_E_MEMBERNOTFOUND;
    if (const HRESULT hr = call.Expect(0); FAILED(hr))
        return hr;
    return (control.*Do)();
}

// A method of one text argument. The text is used where it is (the caller owns it); any other
// type is converted.
template <typename Use> HRESULT TextMethod(const CDispCall& call, Use use) {
    if (!call.IsMethod())
        return DISP_E_MEMBERNOTFOUND;
    if (const HRESULT hr = call.Expect(1); FAILED(hr))
        return hr;
    CComVariant converted;
    BSTR text = call.params->rgvarg[0].vt == VT_BSTR ? call.params->rgvarg[0].bstrVal : nullptr;
    if (call.params->rgvarg[0].vt != VT_BSTR) {
        if (const HRESULT hr = DispGetParam(call.params, 0, VT_BSTR, &converted, call.argErr); FAILED(hr))
            return hr;
        text = converted.bstrVal;
    }
    return use(text);
}

HRESULT InvokeGetQuote(CQuoteControl& control, const CDispCall& call) {
    return TextMethod(call, [&](BSTR text) { return control.GetQuote(text); });
}

HRESULT InvokeSetItem(CQuoteControl& control, const CDispCall& call) {
    return TextMethod(call, [&](BSTR text) {
        LONG found = 0;
        const HRESULT hr = control.SetItem(text, &found);
        if (SUCCEEDED(hr))
            call.ReturnLong(found);
        return hr;
    });
}

HRESULT InvokeInterval(CQuoteControl& control, const CDispCall& call) {
    if (!call.IsPut())
        return LongProperty<&CQuoteControl::get_Interval>(control, call);
    if (const HRESULT hr = call.Expect(1); FAILED(hr))
        return hr;
    // The new value is the one named argument.
    CComVariant arg;
    if (const HRESULT hr = VariantChangeType(&arg, &call.params->rgvarg[0], 0, VT_I4); FAILED(hr)) {
        if (call.argErr)
            *call.argErr = 0;
        return hr == DISP_E_OVERFLOW ? hr : DISP_E_TYPEMISMATCH;
    }
    return control.put_Interval(arg.lVal);
}

// IQuoteCtl's members: a new one is a row.
const DispMember kDispMembers[] = {
    {DISPID_QUOTE_GETQUOTE, InvokeGetQuote},
    {DISPID_QUOTE_SETITEM, InvokeSetItem},
    {DISPID_QUOTE_TICKER, TextProperty<&CQuoteControl::get_Ticker>},
    {DISPID_QUOTE_VOLUME, TextProperty<&CQuoteControl::get_Volume>},
    {DISPID_QUOTE_LASTTRADE, TextProperty<&CQuoteControl::get_LastTrade>},
    {DISPID_QUOTE_DATE, TextProperty<&CQuoteControl::get_Date>},
    {DISPID_QUOTE_TIME, TextProperty<&CQuoteControl::get_Time>},
    {DISPID_QUOTE_CHANGE, TextProperty<&CQuoteControl::get_Change>},
    {DISPID_QUOTE_OPEN, TextProperty<&CQuoteControl::get_Open>},
    {DISPID_QUOTE_HIGH, TextProperty<&CQuoteControl::get_High>},
    {DISPID_QUOTE_LOW, TextProperty<&CQuoteControl::get_Low>},
    {DISPID_QUOTE_INTERVAL, InvokeInterval},
    {DISPID_QUOTE_ERRORCODE, LongProperty<&CQuoteControl::get_ErrorCode>},
    {DISPID_QUOTE_ISBUSY, LongProperty<&CQuoteControl::get_IsBusy>},
    {DISPID_QUOTE_ABORTASYNCDOWNLOAD, PlainMethod<&CQuoteControl::AbortAsyncDownload>},
    {DISPID_QUOTE_ABOUTBOX, PlainMethod<&CQuoteControl::AboutBox>},
};

} // namespace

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
    const CDispCall call{flags, params, result, argErr};
    for (const DispMember& member : kDispMembers) {
        if (member.id == id)
            return member.invoke(*this, call);
    }
    return DISP_E_MEMBERNOTFOUND;
}
