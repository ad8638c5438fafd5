#pragma once
// The root interface, the class factory, a counted smart pointer, and the
// IUnknown of objects that answer one interface.

#include "comtypes.h"

#include <atomic>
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

// QueryInterface of an object that answers IUnknown and I: *ppv gets self with
// one more reference, or null.
template <typename I> HRESULT QueryOneInterface(I* self, REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == ComIid<I>::value) {
        *ppv = self;
        self->AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

// IUnknown of a heap object that answers IUnknown and I: it starts with
// initialRefs references (one when its creator owns it) and deletes itself (as
// Derived) at its last Release.
template <typename Derived, typename I, ULONG initialRefs = 0> class CComObjectOf : public I {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override { return QueryOneInterface<I>(this, riid, ppv); }
    ULONG AddRef() override { return ++m_cRef; }
    ULONG Release() override {
        const ULONG n = --m_cRef;
        if (n == 0)
            delete static_cast<Derived*>(this);
        return n;
    }

private:
    std::atomic<ULONG> m_cRef{initialRefs};
};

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
