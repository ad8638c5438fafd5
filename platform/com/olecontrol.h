#pragma once
// Embedding a control in a container: the container's site, the control's object,
// window, in-place and drawing interfaces, and the small ones around them.

#include "unknown.h"

constexpr LONG OLEIVERB_PRIMARY = 0;
constexpr LONG OLEIVERB_SHOW = -1;
constexpr LONG OLEIVERB_OPEN = -2;
constexpr LONG OLEIVERB_HIDE = -3;
constexpr LONG OLEIVERB_UIACTIVATE = -4;
constexpr LONG OLEIVERB_INPLACEACTIVATE = -5;
constexpr LONG OLEIVERB_DISCARDUNDOSTATE = -6;

constexpr DWORD OLECLOSE_SAVEIFDIRTY = 0;
constexpr DWORD OLECLOSE_NOSAVE = 1;
constexpr DWORD OLECLOSE_PROMPTSAVE = 2;

constexpr DWORD DVASPECT_CONTENT = 1;

constexpr DWORD OLEMISC_RECOMPOSEONRESIZE = 0x1;
constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
constexpr DWORD OLEMISC_INSIDEOUT = 0x80;
constexpr DWORD OLEMISC_ACTIVATEWHENVISIBLE = 0x100;
constexpr DWORD OLEMISC_SETCLIENTSITEFIRST = 0x20000;

constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_CALLER = 0x1;
constexpr DWORD INTERFACESAFE_FOR_UNTRUSTED_DATA = 0x2;

// Memory handed between libraries that the receiver frees.
void* CoTaskMemAlloc(size_t bytes);
void CoTaskMemFree(void* p);

struct IOleClientSite : IUnknown {
    virtual HRESULT SaveObject() = 0;
    virtual HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IUnknown** ppmk) = 0;
    virtual HRESULT GetContainer(IUnknown** ppContainer) = 0;
    virtual HRESULT ShowObject() = 0;
    virtual HRESULT OnShowWindow(BOOL fShow) = 0;
    virtual HRESULT RequestNewObjectLayout() = 0;
};
COM_INTERFACE_IID(IOleClientSite, "00000118-0000-0000-C000-000000000046");

struct IOleWindow : IUnknown {
    virtual HRESULT GetWindow(HWND* phwnd) = 0;
    virtual HRESULT ContextSensitiveHelp(BOOL fEnterMode) = 0;
};
COM_INTERFACE_IID(IOleWindow, "00000114-0000-0000-C000-000000000046");

struct IOleInPlaceSite : IOleWindow {
    virtual HRESULT CanInPlaceActivate() = 0;
    virtual HRESULT OnInPlaceActivate() = 0;
    virtual HRESULT OnUIActivate() = 0;
    // The control's place in its parent window.
    virtual HRESULT GetWindowContext(RECT* lprcPosRect, RECT* lprcClipRect) = 0;
    virtual HRESULT Scroll(SIZE scrollExtant) = 0;
    virtual HRESULT OnUIDeactivate(BOOL fUndoable) = 0;
    virtual HRESULT OnInPlaceDeactivate() = 0;
    virtual HRESULT DiscardUndoState() = 0;
    virtual HRESULT DeactivateAndUndo() = 0;
    virtual HRESULT OnPosRectChange(const RECT* lprcPosRect) = 0;
};
COM_INTERFACE_IID(IOleInPlaceSite, "00000119-0000-0000-C000-000000000046");

struct IOleInPlaceObject : IOleWindow {
    virtual HRESULT InPlaceDeactivate() = 0;
    virtual HRESULT UIDeactivate() = 0;
    virtual HRESULT SetObjectRects(const RECT* lprcPosRect, const RECT* lprcClipRect) = 0;
    virtual HRESULT ReactivateAndUndo() = 0;
};
COM_INTERFACE_IID(IOleInPlaceObject, "00000113-0000-0000-C000-000000000046");

struct IOleObject : IUnknown {
    virtual HRESULT SetClientSite(IOleClientSite* pClientSite) = 0;
    virtual HRESULT GetClientSite(IOleClientSite** ppClientSite) = 0;
    virtual HRESULT SetHostNames(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) = 0;
    virtual HRESULT Close(DWORD dwSaveOption) = 0;
    // hwndParent is the window to activate in; null asks the in-place site for it.
    virtual HRESULT DoVerb(LONG iVerb, IOleClientSite* pActiveSite, HWND hwndParent,
                           const RECT* lprcPosRect) = 0;
    virtual HRESULT GetUserClassID(CLSID* pClsid) = 0;
    virtual HRESULT SetExtent(DWORD dwDrawAspect, SIZEL* psizel) = 0;
    virtual HRESULT GetExtent(DWORD dwDrawAspect, SIZEL* psizel) = 0;
    virtual HRESULT GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) = 0;
};
COM_INTERFACE_IID(IOleObject, "00000112-0000-0000-C000-000000000046");

struct IViewObject : IUnknown {
    // hdcDraw is a QPainter*; lprcBounds is the rectangle to draw into, in its coordinates.
    virtual HRESULT Draw(DWORD dwDrawAspect, HDC hdcDraw, const RECTL* lprcBounds) = 0;
};
COM_INTERFACE_IID(IViewObject, "0000010D-0000-0000-C000-000000000046");

struct IViewObject2 : IViewObject {
    virtual HRESULT GetExtent(DWORD dwDrawAspect, SIZEL* lpsizel) = 0;
};
COM_INTERFACE_IID(IViewObject2, "00000127-0000-0000-C000-000000000046");

struct IRunnableObject : IUnknown {
    virtual HRESULT GetRunningClass(CLSID* lpClsid) = 0;
    virtual HRESULT Run(IUnknown* pbc) = 0;
    virtual BOOL IsRunning() = 0;
    virtual HRESULT LockRunning(BOOL fLock, BOOL fLastUnlockCloses) = 0;
    virtual HRESULT SetContainedObject(BOOL fContained) = 0;
};
COM_INTERFACE_IID(IRunnableObject, "00000126-0000-0000-C000-000000000046");

// Monikers and bind contexts have no use here and travel as IUnknown.
struct IOleLink : IUnknown {
    virtual HRESULT SetUpdateOptions(DWORD dwUpdateOpt) = 0;
    virtual HRESULT GetUpdateOptions(DWORD* pdwUpdateOpt) = 0;
    virtual HRESULT SetSourceMoniker(IUnknown* pmk, REFCLSID rclsid) = 0;
    virtual HRESULT GetSourceMoniker(IUnknown** ppmk) = 0;
    virtual HRESULT SetSourceDisplayName(LPCOLESTR pszStatusText) = 0;
    // The name is allocated with CoTaskMemAlloc.
    virtual HRESULT GetSourceDisplayName(LPOLESTR* ppszDisplayName) = 0;
    virtual HRESULT BindToSource(DWORD bindflags, IUnknown* pbc) = 0;
    virtual HRESULT BindIfRunning() = 0;
    virtual HRESULT GetBoundSource(IUnknown** ppunk) = 0;
    virtual HRESULT UnbindSource() = 0;
    virtual HRESULT Update(IUnknown* pbc) = 0;
};
COM_INTERFACE_IID(IOleLink, "0000011D-0000-0000-C000-000000000046");

struct IObjectSafety : IUnknown {
    virtual HRESULT GetInterfaceSafetyOptions(REFIID riid, DWORD* pdwSupportedOptions,
                                              DWORD* pdwEnabledOptions) = 0;
    virtual HRESULT SetInterfaceSafetyOptions(REFIID riid, DWORD dwOptionSetMask, DWORD dwEnabledOptions) = 0;
};
COM_INTERFACE_IID(IObjectSafety, "CB5BDC81-93C1-11CF-8F20-00805F2CD064");

// A counted array of identifiers; pElems is allocated with CoTaskMemAlloc.
struct CAUUID {
    ULONG cElems;
    GUID* pElems;
};

struct ISpecifyPropertyPages : IUnknown {
    virtual HRESULT GetPages(CAUUID* pPages) = 0;
};
COM_INTERFACE_IID(ISpecifyPropertyPages, "B196B28B-BAB4-101A-B69C-00AA00341D07");
