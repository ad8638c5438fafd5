#pragma once
// The root interface, the class factory, and a counted smart pointer.

#include "comtypes.h"

#include <utility>

// Every interface names its identifier through ComIid<I>.
template <typename I> struct ComIid;
#define COM_INTERFACE_IID(I, text)                                                                           \
    inline constexpr IID IID_##I = ParseGuid(text);                                                          \
    template <> struct ComIid<I> { static constexpr const IID& value = IID_##I; }

struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** ppv) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

    template <typename I> HRESULT QueryInterface(I** pp) {
        return QueryInterface(ComIid<I>::value, reinterpret_cast<void**>(pp));
    }
};
COM_INTERFACE_IID(IUnknown, "00000000-0000-0000-C000-000000000046");

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) = 0;
    virtual HRESULT LockServer(BOOL fLock) = 0;
};
COM_INTERFACE_IID(IClassFactory, "00000001-0000-0000-C000-000000000046");

// Holds one counted reference.
template <typename T> class CComPtr {
public:
    CComPtr() = default;
    CComPtr(T* p) : m_p(p) {
        if (m_p)
            m_p->AddRef();
    }
    CComPtr(const CComPtr& o) : CComPtr(o.m_p) {}
    CComPtr(CComPtr&& o) noexcept : m_p(std::exchange(o.m_p, nullptr)) {}
    ~CComPtr() { Release(); }
    CComPtr& operator=(const CComPtr& o) {
        CComPtr(o).Swap(*this);
        return *this;
    }
    CComPtr& operator=(CComPtr&& o) noexcept {
        CComPtr(std::move(o)).Swap(*this);
        return *this;
    }
    CComPtr& operator=(T* p) {
        CComPtr(p).Swap(*this);
        return *this;
    }

    void Swap(CComPtr& o) noexcept { std::swap(m_p, o.m_p); }
    void Release() {
        if (T* p = std::exchange(m_p, nullptr))
            p->Release();
    }
    // Takes over a reference without counting it again.
    void Attach(T* p) {
        Release();
        m_p = p;
    }
    T* Detach() { return std::exchange(m_p, nullptr); }

    T* Get() const { return m_p; }
    operator T*() const { return m_p; }
    T* operator->() const { return m_p; }
    // For out arguments: the pointer must be empty.
    T** operator&() {
        Release();
        return &m_p;
    }
    explicit operator bool() const { return m_p != nullptr; }

    template <typename I> HRESULT QueryInterface(I** pp) const {
        if (!m_p)
            return E_POINTER;
        return m_p->QueryInterface(ComIid<I>::value, reinterpret_cast<void**>(pp));
    }
    // The same object through another interface, or empty.
    template <typename I> CComPtr<I> As() const {
        CComPtr<I> out;
        if (m_p)
            m_p->QueryInterface(ComIid<I>::value, reinterpret_cast<void**>(&out));
        return out;
    }

private:
    T* m_p = nullptr;
};
