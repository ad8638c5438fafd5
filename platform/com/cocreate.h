#pragma once
// Creating objects by class identifier. The class registry names, under
// CLSID\{clsid}\InprocServer32, the library that serves a class; the library is loaded
// once (and stays loaded until the process ends) and asked for its class factory
// through its exported DllGetClassObject.

#include "unknown.h"

#include <QString>

// The entry points every in-process server library exports, under these names.
using PFN_DllGetClassObject = HRESULT (*)(REFCLSID rclsid, REFIID riid, void** ppv);
using PFN_DllCanUnloadNow = HRESULT (*)();
using PFN_DllRegisterServer = HRESULT (*)();
using PFN_DllUnregisterServer = HRESULT (*)();

// Marks a library's exported entry point; everything else of the library stays hidden.
#define COM_DLL_EXPORT extern "C" __attribute__((visibility("default")))

// REGDB_E_CLASSNOTREG when the class has no library registered (or the library path is
// not absolute: nothing is ever looked up in the current folder), REGDB_E_READREGDB when
// the class registry cannot be read, CO_E_DLLNOTFOUND when the library does not load,
// CO_E_ERRORINDLL when it lacks DllGetClassObject; otherwise the library's answer.
HRESULT CoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, REFIID riid, void** ppv);
HRESULT CoCreateInstance(REFCLSID rclsid, IUnknown* pUnkOuter, DWORD dwClsContext, REFIID riid, void** ppv);
template <typename I> HRESULT CoCreateInstance(REFCLSID rclsid, I** pp) {
    return CoCreateInstance(rclsid, nullptr, CLSCTX_INPROC_SERVER, ComIid<I>::value,
                            reinterpret_cast<void**>(pp));
}

// The class identifier under ProgID\CLSID, following CurVer of a version-independent name.
HRESULT CLSIDFromProgID(const QString& progId, CLSID* pclsid);

// The registered library of a class, or an empty string.
QString InprocServerPath(REFCLSID rclsid);
