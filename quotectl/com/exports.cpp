// The four entry points of the library and its class factory.

#include "cocreate.h"
#include "quotecontrol.h"
#include "ticoramodule.h"

namespace quotectl {
namespace {

// One factory for the library's life; it does not count as an object of the library.
class CQuoteControlFactory final : public IClassFactory {
public:
    HRESULT QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv)
            return E_POINTER;
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = static_cast<IClassFactory*>(this);
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return 2; }
    ULONG Release() override { return 1; }

    HRESULT CreateInstance(IUnknown* pUnkOuter, REFIID riid, void** ppv) override {
        return CQuoteControl::Create(pUnkOuter, riid, ppv);
    }
    HRESULT LockServer(BOOL fLock) override {
        if (fLock)
            CTicoraModule::Lock();
        else
            CTicoraModule::Unlock();
        return S_OK;
    }
};

CQuoteControlFactory g_factory;

} // namespace
} // namespace quotectl

COM_DLL_EXPORT HRESULT DllGetClassObject(REFCLSID rclsid, REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    *ppv = nullptr;
    if (rclsid != CLSID_QuoteCtl)
        return CLASS_E_CLASSNOTAVAILABLE;
    return quotectl::g_factory.QueryInterface(riid, ppv);
}

COM_DLL_EXPORT HRESULT DllCanUnloadNow() {
    return CTicoraModule::LockCount() == 0 ? S_OK : S_FALSE;
}

COM_DLL_EXPORT HRESULT DllRegisterServer() {
    return CTicoraModule::RegisterServer(true);
}

COM_DLL_EXPORT HRESULT DllUnregisterServer() {
    CTicoraModule::RegisterServer(false);
    return S_OK;
}
