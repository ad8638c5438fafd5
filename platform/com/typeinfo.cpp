#include "typeinfo.h"

namespace platform {
namespace {

class CStaticTypeInfo final : public CComObjectOf<CStaticTypeInfo, ITypeInfo> {
public:
    explicit CStaticTypeInfo(const TypeDesc& desc) : m_desc(desc) {}

    HRESULT GetTypeAttr(TYPEATTR* a) override {
        if (!a)
            return E_POINTER;
        a->guid = m_desc.guid;
        a->lcid = 0;
        a->typekind = m_desc.kind;
        a->cFuncs = m_desc.cMembers;
        a->cImplTypes = m_desc.cImpls;
        a->wTypeFlags = m_desc.flags;
        a->wMajorVerNum = m_desc.major;
        a->wMinorVerNum = m_desc.minor;
        return S_OK;
    }
    HRESULT GetFuncDesc(UINT index, FUNCDESC* f) override {
        if (!f)
            return E_POINTER;
        if (index >= m_desc.cMembers)
            return TYPE_E_ELEMENTNOTFOUND;
        const TypeMemberDesc& m = m_desc.members[index];
        f->memid = m.memid;
        f->invkind = m.kind;
        f->cParams = m.cParams;
        f->vtReturn = m.vtReturn;
        for (int i = 0; i < 4; ++i)
            f->vtParams[i] = m.vtParams[i];
        return S_OK;
    }
    HRESULT GetImplTypeFlags(UINT index, INT* flags) override {
        if (!flags)
            return E_POINTER;
        if (index >= m_desc.cImpls)
            return TYPE_E_ELEMENTNOTFOUND;
        *flags = m_desc.impls[index].flags;
        return S_OK;
    }
    HRESULT GetRefTypeInfoOfImplType(UINT index, ITypeInfo** pp) override {
        if (!pp)
            return E_POINTER;
        *pp = nullptr;
        if (index >= m_desc.cImpls)
            return TYPE_E_ELEMENTNOTFOUND;
        return CreateTypeInfo(*m_desc.impls[index].type, pp);
    }
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override {
        return TypeGetIDsOfNames(m_desc, names, count, ids);
    }
    HRESULT GetDocumentation(MEMBERID memid, BSTR* pName, BSTR* pDoc) override {
        const char16_t* name = nullptr;
        const char16_t* doc = nullptr;
        if (memid == DISPID_UNKNOWN) {
            name = m_desc.name;
            doc = m_desc.help;
        } else {
            for (WORD i = 0; i < m_desc.cMembers && !name; ++i) {
                if (m_desc.members[i].memid == memid) {
                    name = m_desc.members[i].name;
                    doc = m_desc.members[i].help;
                }
            }
            if (!name)
                return TYPE_E_ELEMENTNOTFOUND;
        }
        if (pName)
            *pName = SysAllocString(name);
        if (pDoc)
            *pDoc = doc ? SysAllocString(doc) : nullptr;
        return S_OK;
    }

private:
    friend class CComObjectOf<CStaticTypeInfo, ITypeInfo>;
    ~CStaticTypeInfo() = default;
    const TypeDesc& m_desc;
};

} // namespace
} // namespace platform

HRESULT CreateTypeInfo(const TypeDesc& desc, ITypeInfo** pp) {
    if (!pp)
        return E_POINTER;
    auto* info = new platform::CStaticTypeInfo(desc);
    info->AddRef();
    *pp = info;
    return S_OK;
}

HRESULT TypeGetIDsOfNames(const TypeDesc& desc, LPOLESTR* names, UINT count, MEMBERID* ids) {
    if (!names || !ids)
        return E_POINTER;
    if (count == 0)
        return E_INVALIDARG;
    HRESULT hr = S_OK;
    for (UINT n = 0; n < count; ++n)
        ids[n] = DISPID_UNKNOWN;
    // Only member names are known; argument names are not kept.
    const QStringView wanted(names[0]);
    for (WORD i = 0; i < desc.cMembers; ++i) {
        if (wanted.compare(QStringView(desc.members[i].name), Qt::CaseInsensitive) == 0) {
            ids[0] = desc.members[i].memid;
            break;
        }
    }
    if (ids[0] == DISPID_UNKNOWN || count > 1)
        hr = DISP_E_UNKNOWNNAME;
    return hr;
}
