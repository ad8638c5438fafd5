#pragma once
// Late-bound calls: IDispatch with its arguments, the type information that describes
// an interface or a class, and the small interfaces around them.

#include "unknown.h"
#include "variant.h"

constexpr WORD DISPATCH_METHOD = 0x1;
constexpr WORD DISPATCH_PROPERTYGET = 0x2;
constexpr WORD DISPATCH_PROPERTYPUT = 0x4;
constexpr WORD DISPATCH_PROPERTYPUTREF = 0x8;

constexpr DISPID DISPID_UNKNOWN = -1;
constexpr DISPID DISPID_VALUE = 0;
constexpr DISPID DISPID_PROPERTYPUT = -3;
constexpr DISPID DISPID_ABOUTBOX = -552;
constexpr DISPID DISPID_AMBIENT_BACKCOLOR = -701;
constexpr DISPID DISPID_AMBIENT_USERMODE = -709;

// Positional arguments are stored last first: rgvarg[cArgs - 1] is the first argument.
struct DISPPARAMS {
    VARIANTARG* rgvarg;
    DISPID* rgdispidNamedArgs;
    UINT cArgs;
    UINT cNamedArgs;
};

struct EXCEPINFO {
    WORD wCode;
    WORD wReserved;
    BSTR bstrSource;
    BSTR bstrDescription;
    BSTR bstrHelpFile;
    DWORD dwHelpContext;
    void* pvReserved;
    HRESULT (*pfnDeferredFillIn)(EXCEPINFO*);
    HRESULT scode;
};
// Frees the strings of an EXCEPINFO.
void ClearExcepInfo(EXCEPINFO* info);

struct ITypeInfo;

struct IDispatch : IUnknown {
    virtual HRESULT GetTypeInfoCount(UINT* pctinfo) = 0;
    virtual HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                  DISPID* rgDispId) = 0;
    virtual HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                           VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) = 0;
};
COM_INTERFACE_IID(IDispatch, "00020400-0000-0000-C000-000000000046");

enum TYPEKIND { TKIND_ENUM, TKIND_RECORD, TKIND_MODULE, TKIND_INTERFACE, TKIND_DISPATCH, TKIND_COCLASS };
enum INVOKEKIND { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4 };

constexpr WORD TYPEFLAG_FCANCREATE = 0x2;
constexpr WORD TYPEFLAG_FCONTROL = 0x20;
constexpr WORD TYPEFLAG_FDUAL = 0x40;
constexpr WORD TYPEFLAG_FOLEAUTOMATION = 0x100;
constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;
constexpr INT IMPLTYPEFLAG_FDEFAULT = 0x1;
constexpr INT IMPLTYPEFLAG_FSOURCE = 0x2;

struct TYPEATTR {
    GUID guid;
    LCID lcid;
    TYPEKIND typekind;
    WORD cFuncs;
    WORD cImplTypes;
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
};

struct FUNCDESC {
    MEMBERID memid;
    INVOKEKIND invkind;
    std::int16_t cParams;
    VARTYPE vtReturn;    // VT_EMPTY for none; the value of an out-retval argument
    VARTYPE vtParams[4]; // in arguments, first first
};

// What is known about one interface or class. The structures are filled in place.
struct ITypeInfo : IUnknown {
    virtual HRESULT GetTypeAttr(TYPEATTR* pTypeAttr) = 0;
    virtual HRESULT GetFuncDesc(UINT index, FUNCDESC* pFuncDesc) = 0;
    // For a class: the flags and the type of the index-th interface it implements.
    virtual HRESULT GetImplTypeFlags(UINT index, INT* pImplTypeFlags) = 0;
    virtual HRESULT GetRefTypeInfoOfImplType(UINT index, ITypeInfo** ppTInfo) = 0;
    virtual HRESULT GetIDsOfNames(LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId) = 0;
    // MEMBERID -1 describes the type itself. Any out pointer may be null.
    virtual HRESULT GetDocumentation(MEMBERID memid, BSTR* pBstrName, BSTR* pBstrDocString) = 0;
};
COM_INTERFACE_IID(ITypeInfo, "00020401-0000-0000-C000-000000000046");

struct ISupportErrorInfo : IUnknown {
    virtual HRESULT InterfaceSupportsErrorInfo(REFIID riid) = 0;
};
COM_INTERFACE_IID(ISupportErrorInfo, "DF0B3D60-548F-101B-8E65-08002B2BD119");

struct IProvideClassInfo : IUnknown {
    virtual HRESULT GetClassInfo(ITypeInfo** ppTI) = 0;
};
COM_INTERFACE_IID(IProvideClassInfo, "B196B283-BAB4-101A-B69C-00AA00341D07");

constexpr DWORD GUIDKIND_DEFAULT_SOURCE_DISP_IID = 1;

struct IProvideClassInfo2 : IProvideClassInfo {
    virtual HRESULT GetGUID(DWORD dwGuidKind, GUID* pGUID) = 0;
};
COM_INTERFACE_IID(IProvideClassInfo2, "A6BC3AC0-DBAA-11CE-9DE3-00AA004BB851");

// The argument at position (0 for the first) converted to vt; named arguments are not
// positions. DISP_E_PARAMNOTFOUND when it is missing, DISP_E_TYPEMISMATCH (with
// *puArgErr set) when it cannot be converted. The caller clears *pResult.
HRESULT DispGetParam(const DISPPARAMS* params, UINT position, VARTYPE vt, VARIANT* pResult, UINT* puArgErr);
