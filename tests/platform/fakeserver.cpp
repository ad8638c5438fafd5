// An in-process server for the creation tests: one class whose objects answer
// IUnknown and IPersist, and report their class. Built also without its entry point.

#include "cocreate.h"
#include "persist.h"

namespace {

constexpr CLSID kClass = ParseGuid("A0A0A0A0-1111-2222-3333-444444444444");

class CThing final : public CComObjectOf<CThing, IPersist> {
public:
    HRESULT GetClassID(CLSID* p) override {
        *p = kClass;
        return S_OK;
    }
};

class CFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }
    HRESULT CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (outer)
            return CLASS_E_NOAGGREGATION;
        auto* thing = new CThing;
        thing->AddRef();
        const HRESULT hr = thing->QueryInterface(riid, ppv);
        thing->Release();
        return hr;
    }
    HRESULT LockServer(BOOL) override { return S_OK; }
} g_factory;

} // namespace

#ifndef FAKE_WITHOUT_ENTRY
COM_DLL_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
    if (rclsid != kClass) {
        *ppv = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return g_factory.QueryInterface(riid, ppv);
}
#else
COM_DLL_EXPORT int FakeServerWithoutEntry() {
    return g_factory.LockServer(TRUE);
}
#endif
