#pragma once
// Type information made from static tables: what an interface or a class holds, its
// names and help strings. A library describes its types once in constant tables and
// hands out ITypeInfo objects over them.

#include "dispatch.h"

struct TypeMemberDesc {
    const char16_t* name;
    MEMBERID memid;
    INVOKEKIND kind;
    VARTYPE vtReturn; // VT_EMPTY when nothing is returned
    std::int16_t cParams;
    VARTYPE vtParams[4];
    const char16_t* help; // may be null
};

struct TypeDesc;

struct TypeImplDesc {
    const TypeDesc* type;
    INT flags; // IMPLTYPEFLAG_ values
};

struct TypeDesc {
    GUID guid;
    TYPEKIND kind;
    const char16_t* name;
    const char16_t* help;
    WORD flags; // TYPEFLAG_ values
    WORD major;
    WORD minor;
    const TypeMemberDesc* members;
    WORD cMembers;
    const TypeImplDesc* impls;
    WORD cImpls;
};

// A new ITypeInfo over desc, which must outlive it; the caller owns the reference.
HRESULT CreateTypeInfo(const TypeDesc& desc, ITypeInfo** ppTInfo);

// The member identifiers of names (member names compare without regard to case);
// DISP_E_UNKNOWNNAME with DISPID_UNKNOWN for every name not found.
HRESULT TypeGetIDsOfNames(const TypeDesc& desc, LPOLESTR* rgszNames, UINT cNames, MEMBERID* pMemId);
