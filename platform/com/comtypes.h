#pragma once
// The basic types of the component system: result codes, identifiers, strings and
// the small structures the interfaces pass. The layout follows the component
// system's binary conventions (32-bit results and numbers, 16-bit characters), so
// interface pointers cross library boundaries unchanged.

#include <QtGlobal>

#include <cstdint>

class QObject;

using HRESULT = std::int32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using DWORD = std::uint32_t;
using WORD = std::uint16_t;
using BYTE = std::uint8_t;
using UINT = std::uint32_t;
using INT = std::int32_t;
using BOOL = std::int32_t;
using LCID = std::uint32_t;
using DISPID = std::int32_t;
using MEMBERID = DISPID;
using OLE_COLOR = std::uint32_t;
using VARIANT_BOOL = std::int16_t;
using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
// A string with its length kept before the characters; see bstr.h.
using BSTR = OLECHAR*;

// A window of this platform is a QObject: the control's window is a child object of
// its container's window. A device context is a QPainter.
using HWND = QObject*;
using HDC = void*;

constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
constexpr VARIANT_BOOL VARIANT_TRUE = -1;
constexpr VARIANT_BOOL VARIANT_FALSE = 0;

constexpr HRESULT MakeHResult(std::uint32_t v) {
    return static_cast<HRESULT>(v);
}
constexpr bool SUCCEEDED(HRESULT hr) {
    return hr >= 0;
}
constexpr bool FAILED(HRESULT hr) {
    return hr < 0;
}

constexpr HRESULT S_OK = 0;
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = MakeHResult(0x80004001);
constexpr HRESULT E_NOINTERFACE = MakeHResult(0x80004002);
constexpr HRESULT E_POINTER = MakeHResult(0x80004003);
constexpr HRESULT E_ABORT = MakeHResult(0x80004004);
constexpr HRESULT E_FAIL = MakeHResult(0x80004005);
constexpr HRESULT E_UNEXPECTED = MakeHResult(0x8000FFFF);
constexpr HRESULT E_ACCESSDENIED = MakeHResult(0x80070005);
constexpr HRESULT E_OUTOFMEMORY = MakeHResult(0x8007000E);
constexpr HRESULT E_INVALIDARG = MakeHResult(0x80070057);

constexpr HRESULT CLASS_E_NOAGGREGATION = MakeHResult(0x80040110);
constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = MakeHResult(0x80040111);
constexpr HRESULT REGDB_E_READREGDB = MakeHResult(0x80040150);
constexpr HRESULT REGDB_E_WRITEREGDB = MakeHResult(0x80040151);
constexpr HRESULT REGDB_E_CLASSNOTREG = MakeHResult(0x80040154);
constexpr HRESULT CO_E_CLASSSTRING = MakeHResult(0x800401F3);
constexpr HRESULT CO_E_DLLNOTFOUND = MakeHResult(0x800401F8);
constexpr HRESULT CO_E_ERRORINDLL = MakeHResult(0x800401F9);
constexpr HRESULT SELFREG_E_TYPELIB = MakeHResult(0x80040200);
constexpr HRESULT SELFREG_E_CLASS = MakeHResult(0x80040201);
constexpr HRESULT CONNECT_E_NOCONNECTION = MakeHResult(0x80040200);
constexpr HRESULT CONNECT_E_ADVISELIMIT = MakeHResult(0x80040201);
constexpr HRESULT CONNECT_E_CANNOTCONNECT = MakeHResult(0x80040202);
constexpr HRESULT OLE_E_NOCONNECTION = MakeHResult(0x80040004);
constexpr HRESULT OLE_E_NOT_INPLACEACTIVE = MakeHResult(0x80040010);
constexpr HRESULT OLEOBJ_S_INVALIDVERB = MakeHResult(0x00040180);
constexpr HRESULT OLEOBJ_E_NOVERBS = MakeHResult(0x80040180);
constexpr HRESULT DV_E_DVASPECT = MakeHResult(0x8004006B);
constexpr HRESULT STG_E_READFAULT = MakeHResult(0x8003001E);
constexpr HRESULT STG_E_WRITEFAULT = MakeHResult(0x8003001D);
constexpr HRESULT TYPE_E_ELEMENTNOTFOUND = MakeHResult(0x8002802B);

constexpr HRESULT DISP_E_UNKNOWNINTERFACE = MakeHResult(0x80020001);
constexpr HRESULT DISP_E_MEMBERNOTFOUND = MakeHResult(0x80020003);
constexpr HRESULT DISP_E_PARAMNOTFOUND = MakeHResult(0x80020004);
constexpr HRESULT DISP_E_TYPEMISMATCH = MakeHResult(0x80020005);
constexpr HRESULT DISP_E_UNKNOWNNAME = MakeHResult(0x80020006);
constexpr HRESULT DISP_E_NONAMEDARGS = MakeHResult(0x80020007);
constexpr HRESULT DISP_E_BADVARTYPE = MakeHResult(0x80020008);
constexpr HRESULT DISP_E_EXCEPTION = MakeHResult(0x80020009);
constexpr HRESULT DISP_E_OVERFLOW = MakeHResult(0x8002000A);
constexpr HRESULT DISP_E_BADPARAMCOUNT = MakeHResult(0x8002000E);

// Results of the URL download service.
constexpr HRESULT INET_E_INVALID_URL = MakeHResult(0x800C0002);
constexpr HRESULT INET_E_CANNOT_CONNECT = MakeHResult(0x800C0004);
constexpr HRESULT INET_E_RESOURCE_NOT_FOUND = MakeHResult(0x800C0005);
constexpr HRESULT INET_E_DATA_NOT_AVAILABLE = MakeHResult(0x800C0007);
constexpr HRESULT INET_E_DOWNLOAD_FAILURE = MakeHResult(0x800C0008);
constexpr HRESULT INET_E_CONNECTION_TIMEOUT = MakeHResult(0x800C000B);
constexpr HRESULT INET_E_UNKNOWN_PROTOCOL = MakeHResult(0x800C000D);
constexpr HRESULT INET_E_SECURITY_PROBLEM = MakeHResult(0x800C000E);

struct GUID {
    std::uint32_t Data1;
    std::uint16_t Data2;
    std::uint16_t Data3;
    std::uint8_t Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool operator==(const GUID& a, const GUID& b) {
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline bool IsEqualGUID(const GUID& a, const GUID& b) {
    return a == b;
}
inline bool IsEqualIID(const IID& a, const IID& b) {
    return a == b;
}
inline bool IsEqualCLSID(const CLSID& a, const CLSID& b) {
    return a == b;
}

// The identifier of a text "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX" (braces allowed),
// read at compile time; a malformed text does not compile in a constant.
constexpr GUID ParseGuid(const char* s) {
    auto hex = [](char c) -> std::uint32_t {
        if (c >= '0' && c <= '9')
            return std::uint32_t(c - '0');
        if (c >= 'a' && c <= 'f')
            return std::uint32_t(c - 'a' + 10);
        if (c >= 'A' && c <= 'F')
            return std::uint32_t(c - 'A' + 10);
        throw "bad hexadecimal digit in an identifier";
    };
    if (*s == '{')
        ++s;
    auto take = [&](int digits) {
        std::uint32_t v = 0;
        for (int i = 0; i < digits; ++i) {
            if (*s == '-')
                ++s;
            v = (v << 4) | hex(*s++);
        }
        return v;
    };
    GUID g{};
    g.Data1 = take(8);
    g.Data2 = static_cast<std::uint16_t>(take(4));
    g.Data3 = static_cast<std::uint16_t>(take(4));
    for (int i = 0; i < 8; ++i)
        g.Data4[i] = static_cast<std::uint8_t>(take(2));
    return g;
}

constexpr GUID GUID_NULL = {0, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0}};
#define IID_NULL GUID_NULL

struct RECT {
    LONG left, top, right, bottom;
};
using RECTL = RECT;
struct SIZE {
    LONG cx, cy;
};
using SIZEL = SIZE;

// Creation contexts; only the in-process one exists here.
constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;
constexpr DWORD CLSCTX_ALL = 0x17;

constexpr LCID LOCALE_USER_DEFAULT = 1024;
constexpr LCID LOCALE_SYSTEM_DEFAULT = 2048;
