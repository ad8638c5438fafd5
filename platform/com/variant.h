#pragma once
// Tagged values passed to and from dispatch calls: VT_EMPTY, 32- and 16-bit integers,
// booleans, doubles, BSTRs, interface pointers and references to them.

#include "bstr.h"
#include "comtypes.h"

struct IUnknown;
struct IDispatch;

using VARTYPE = std::uint16_t;
enum : VARTYPE {
    VT_EMPTY = 0,
    VT_NULL = 1,
    VT_I2 = 2,
    VT_I4 = 3,
    VT_R8 = 5,
    VT_BSTR = 8,
    VT_DISPATCH = 9,
    VT_ERROR = 10,
    VT_BOOL = 11,
    VT_VARIANT = 12,
    VT_UNKNOWN = 13,
    VT_UI4 = 19,
    VT_INT = 22,
    VT_UINT = 23,
    VT_HRESULT = 25,
    VT_USERDEFINED = 29,
    VT_BYREF = 0x4000,
};

struct VARIANT {
    VARTYPE vt;
    WORD wReserved1;
    WORD wReserved2;
    WORD wReserved3;
    union {
        LONG lVal;
        std::int16_t iVal;
        ULONG ulVal;
        INT intVal;
        UINT uintVal;
        VARIANT_BOOL boolVal;
        HRESULT scode;
        double dblVal;
        BSTR bstrVal;
        IUnknown* punkVal;
        IDispatch* pdispVal;
        LONG* plVal;
        BSTR* pbstrVal;
        VARIANT* pvarVal;
        void* byref;
    };
};
using VARIANTARG = VARIANT;

void VariantInit(VARIANT* v);
// Frees what the variant owns (its BSTR, its interface reference) and empties it.
HRESULT VariantClear(VARIANT* v);
HRESULT VariantCopy(VARIANT* dest, const VARIANT* src);
// Converts to VT_I4, VT_UI4, VT_BOOL or VT_BSTR (also from a reference); DISP_E_TYPEMISMATCH
// for a kind that has no such value, DISP_E_OVERFLOW for a number out of range.
HRESULT VariantChangeType(VARIANT* dest, const VARIANT* src, WORD flags, VARTYPE vt);

// Owns one variant and clears it.
class CComVariant : public VARIANT {
public:
    CComVariant() { VariantInit(this); }
    explicit CComVariant(LONG n) {
        VariantInit(this);
        vt = VT_I4;
        lVal = n;
    }
    explicit CComVariant(QStringView text) {
        VariantInit(this);
        vt = VT_BSTR;
        bstrVal = SysAllocQString(text);
    }
    CComVariant(const CComVariant& o) : VARIANT() {
        VariantInit(this);
        VariantCopy(this, &o);
    }
    CComVariant& operator=(const CComVariant& o) {
        if (this != &o)
            VariantCopy(this, &o);
        return *this;
    }
    ~CComVariant() { VariantClear(this); }
};
