#include "variant.h"

#include "dispatch.h"

#include <cmath>
#include <limits>

void VariantInit(VARIANT* v) {
    v->vt = VT_EMPTY;
    v->wReserved1 = v->wReserved2 = v->wReserved3 = 0;
    v->dblVal = 0;
}

HRESULT VariantClear(VARIANT* v) {
    if (!v)
        return E_INVALIDARG;
    switch (v->vt) {
    case VT_BSTR:
        SysFreeString(v->bstrVal);
        break;
    case VT_UNKNOWN:
        if (v->punkVal)
            v->punkVal->Release();
        break;
    case VT_DISPATCH:
        if (v->pdispVal)
            v->pdispVal->Release();
        break;
    default:
        break;
    }
    VariantInit(v);
    return S_OK;
}

HRESULT VariantCopy(VARIANT* dest, const VARIANT* src) {
    if (!dest || !src)
        return E_INVALIDARG;
    if (dest == src)
        return S_OK;
    VARIANT copy = *src;
    if (src->vt == VT_BSTR && src->bstrVal) {
        copy.bstrVal = SysAllocStringLen(src->bstrVal, SysStringLen(src->bstrVal));
        if (!copy.bstrVal)
            return E_OUTOFMEMORY;
    } else if (src->vt == VT_UNKNOWN && src->punkVal) {
        src->punkVal->AddRef();
    } else if (src->vt == VT_DISPATCH && src->pdispVal) {
        src->pdispVal->AddRef();
    }
    VariantClear(dest);
    *dest = copy;
    return S_OK;
}

namespace platform {
namespace {

// The value behind a reference, as a plain variant that owns nothing.
bool Deref(const VARIANT* src, VARIANT& out) {
    out = *src;
    if (!(src->vt & VT_BYREF))
        return true;
    if (!src->byref)
        return false;
    switch (src->vt & ~VT_BYREF) {
    case VT_I4:
        out.vt = VT_I4;
        out.lVal = *src->plVal;
        return true;
    case VT_BSTR:
        out.vt = VT_BSTR;
        out.bstrVal = *src->pbstrVal;
        return true;
    case VT_VARIANT:
        return !(src->pvarVal->vt & VT_BYREF) && Deref(src->pvarVal, out);
    default:
        return false;
    }
}

HRESULT ToLong(const VARIANT& v, qint64& n) {
    switch (v.vt) {
    case VT_EMPTY:
        n = 0;
        return S_OK;
    case VT_I2:
        n = v.iVal;
        return S_OK;
    case VT_I4:
    case VT_INT:
    case VT_ERROR:
        n = v.lVal;
        return S_OK;
    case VT_UI4:
    case VT_UINT:
        n = v.ulVal;
        return S_OK;
    case VT_BOOL:
        n = v.boolVal ? -1 : 0;
        return S_OK;
    case VT_R8: {
        if (!(v.dblVal >= -2147483648.5 && v.dblVal < 4294967295.5))
            return DISP_E_OVERFLOW;
        // Rounds half to even, as the automation conversions do.
        n = static_cast<qint64>(std::nearbyint(v.dblVal));
        return S_OK;
    }
    case VT_BSTR: {
        bool ok = false;
        n = BstrView(v.bstrVal).trimmed().toLongLong(&ok);
        return ok ? S_OK : DISP_E_TYPEMISMATCH;
    }
    default:
        return DISP_E_TYPEMISMATCH;
    }
}

} // namespace
} // namespace platform

HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD flags, VARTYPE vt) {
    Q_UNUSED(flags);
    if (!dest || !src)
        return E_INVALIDARG;
    VARIANT v;
    if (!platform::Deref(src, v))
        return DISP_E_TYPEMISMATCH;
    VARIANT out;
    VariantInit(&out);
    switch (vt) {
    case VT_I4:
    case VT_UI4:
    case VT_BOOL: {
        qint64 n = 0;
        const HRESULT hr = platform::ToLong(v, n);
        if (FAILED(hr))
            return hr;
        const qint64 low = vt == VT_UI4 ? 0 : std::numeric_limits<LONG>::min();
        const qint64 high = vt == VT_UI4 ? qint64(std::numeric_limits<ULONG>::max())
                                         : qint64(std::numeric_limits<LONG>::max());
        if (vt != VT_BOOL && (n < low || n > high))
            return DISP_E_OVERFLOW;
        out.vt = vt;
        if (vt == VT_I4)
            out.lVal = static_cast<LONG>(n);
        else if (vt == VT_UI4)
            out.ulVal = static_cast<ULONG>(n);
        else
            out.boolVal = n ? VARIANT_TRUE : VARIANT_FALSE;
        break;
    }
    case VT_BSTR: {
        QString text;
        switch (v.vt) {
        case VT_EMPTY:
            break;
        case VT_BSTR:
            text = BstrToQString(v.bstrVal);
            break;
        case VT_BOOL:
            text = v.boolVal ? QStringLiteral("True") : QStringLiteral("False");
            break;
        case VT_R8:
            text = QString::number(v.dblVal, 'g', 15);
            break;
        default: {
            qint64 n = 0;
            const HRESULT hr = platform::ToLong(v, n);
            if (FAILED(hr))
                return hr;
            text = QString::number(n);
        }
        }
        out.vt = VT_BSTR;
        // The null string stays null, so a callee can tell it from an empty one.
        out.bstrVal = v.vt == VT_BSTR && !v.bstrVal ? nullptr : SysAllocQString(text);
        break;
    }
    default:
        return DISP_E_BADVARTYPE;
    }
    VariantClear(dest);
    *dest = out;
    return S_OK;
}
