#pragma once
// CQuoteControl: the object behind coclass QuoteCtl. It answers the component
// interfaces a container uses and leaves the quote work to CQuoteCore.

#include "connpoint.h"
#include "olecontrol.h"
#include "persist.h"
#include "quotecore.h"
#include "ticora_i.h"

#include <QPointer>
#include <QRecursiveMutex>

#include <atomic>

class CQuoteControl final : public IQuoteCtl,
                            public IViewObject2,
                            public IOleInPlaceObject,
                            public IOleObject,
                            public IPersistStreamInit,
                            public ISpecifyPropertyPages,
                            public IProvideClassInfo2,
                            public ISupportErrorInfo,
                            public IConnectionPointContainer,
                            public IPersistPropertyBag,
                            public IOleLink,
                            public IRunnableObject,
                            public IObjectSafety,
                            public IQuoteCtlConfig,
                            private IQuoteCoreHost {
public:
    // Creates one control; outer (may be null) aggregates it and then gets its inner
    // IUnknown. The caller gets the interface riid with one reference.
    static HRESULT Create(IUnknown* outer, REFIID riid, void** ppv);

    // IUnknown: to the outer object when aggregated
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IDispatch
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                          DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

    // IQuoteCtl
    HRESULT GetQuote(BSTR bstrTickers) override;
    HRESULT get_Ticker(BSTR* pVal) override;
    HRESULT get_Volume(BSTR* pVal) override;
    HRESULT get_LastTrade(BSTR* pVal) override;
    HRESULT get_Date(BSTR* pVal) override;
    HRESULT get_Time(BSTR* pVal) override;
    HRESULT get_Change(BSTR* pVal) override;
    HRESULT get_Open(BSTR* pVal) override;
    HRESULT get_High(BSTR* pVal) override;
    HRESULT get_Low(BSTR* pVal) override;
    HRESULT get_Interval(LONG* pVal) override;
    HRESULT put_Interval(LONG newVal) override;
    HRESULT get_ErrorCode(LONG* pVal) override;
    HRESULT AbortAsyncDownload() override;
    HRESULT SetItem(BSTR Ticker, LONG* pVal) override;
    HRESULT get_IsBusy(LONG* pVal) override;
    HRESULT AboutBox() override;

    // IViewObject2
    HRESULT Draw(DWORD dwDrawAspect, HDC hdcDraw, const RECTL* lprcBounds) override;
    // (also IOleObject::GetExtent)
    HRESULT GetExtent(DWORD dwDrawAspect, SIZEL* lpsizel) override;

    // IOleInPlaceObject
    HRESULT GetWindow(HWND* phwnd) override;
    HRESULT ContextSensitiveHelp(BOOL fEnterMode) override;
    HRESULT InPlaceDeactivate() override;
    HRESULT UIDeactivate() override;
    HRESULT SetObjectRects(const RECT* lprcPosRect, const RECT* lprcClipRect) override;
    HRESULT ReactivateAndUndo() override;

    // IOleObject
    HRESULT SetClientSite(IOleClientSite* pClientSite) override;
    HRESULT GetClientSite(IOleClientSite** ppClientSite) override;
    HRESULT SetHostNames(LPCOLESTR szContainerApp, LPCOLESTR szContainerObj) override;
    HRESULT Close(DWORD dwSaveOption) override;
    HRESULT DoVerb(LONG iVerb, IOleClientSite* pActiveSite, HWND hwndParent,
                   const RECT* lprcPosRect) override;
    HRESULT GetUserClassID(CLSID* pClsid) override;
    HRESULT SetExtent(DWORD dwDrawAspect, SIZEL* psizel) override;
    HRESULT GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) override;

    // IPersist, IPersistStreamInit, IPersistPropertyBag
    HRESULT GetClassID(CLSID* pClassID) override;
    HRESULT IsDirty() override;
    HRESULT Load(IStream* pStm) override;
    HRESULT Save(IStream* pStm, BOOL fClearDirty) override;
    HRESULT GetSizeMax(quint64* pCbSize) override;
    HRESULT InitNew() override;
    HRESULT Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) override;
    HRESULT Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) override;

    // ISpecifyPropertyPages
    HRESULT GetPages(CAUUID* pPages) override;

    // IProvideClassInfo2
    HRESULT GetClassInfo(ITypeInfo** ppTI) override;
    HRESULT GetGUID(DWORD dwGuidKind, GUID* pGUID) override;

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID riid) override;

    // IConnectionPointContainer
    HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) override;
    HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) override;

    // IOleLink
    HRESULT SetUpdateOptions(DWORD dwUpdateOpt) override;
    HRESULT GetUpdateOptions(DWORD* pdwUpdateOpt) override;
    HRESULT SetSourceMoniker(IUnknown* pmk, REFCLSID rclsid) override;
    HRESULT GetSourceMoniker(IUnknown** ppmk) override;
    HRESULT SetSourceDisplayName(LPCOLESTR pszStatusText) override;
    HRESULT GetSourceDisplayName(LPOLESTR* ppszDisplayName) override;
    HRESULT BindToSource(DWORD bindflags, IUnknown* pbc) override;
    HRESULT BindIfRunning() override;
    HRESULT GetBoundSource(IUnknown** ppunk) override;
    HRESULT UnbindSource() override;
    HRESULT Update(IUnknown* pbc) override;

    // IRunnableObject
    HRESULT GetRunningClass(CLSID* lpClsid) override;
    HRESULT Run(IUnknown* pbc) override;
    BOOL IsRunning() override;
    HRESULT LockRunning(BOOL fLock, BOOL fLastUnlockCloses) override;
    HRESULT SetContainedObject(BOOL fContained) override;

    // IObjectSafety
    HRESULT GetInterfaceSafetyOptions(REFIID riid, DWORD* pdwSupportedOptions,
                                      DWORD* pdwEnabledOptions) override;
    HRESULT SetInterfaceSafetyOptions(REFIID riid, DWORD dwOptionSetMask, DWORD dwEnabledOptions) override;

    // IQuoteCtlConfig
    HRESULT put_Server(BSTR bstrBase) override;
    HRESULT get_Server(BSTR* pVal) override;
    HRESULT put_Timeout(LONG ms) override;
    HRESULT get_Timeout(LONG* pVal) override;

private:
    explicit CQuoteControl(IUnknown* outer);
    ~CQuoteControl();

    // The object's own IUnknown: counts the object and answers its interfaces.
    class CInner final : public IUnknown {
    public:
        explicit CInner(CQuoteControl* owner) : m_pOwner(owner) {}
        HRESULT QueryInterface(REFIID riid, void** ppv) override;
        ULONG AddRef() override;
        ULONG Release() override;

    private:
        CQuoteControl* m_pOwner;
        std::atomic<ULONG> m_cRef{0};
    };

    // IQuoteCoreHost
    bool AmbientUserMode() override;
    bool IsInPlaceActive() override;
    void FireOnQuote(LONG errorCode) override;
    void FireOnTimer() override;
    IUnknown* ControllingUnknown() override { return m_pOuter; }

    HRESULT InternalQueryInterface(REFIID riid, void** ppv);
    HRESULT GetField(QuoteField field, BSTR* pVal);
    HRESULT InPlaceActivate(LONG verb, HWND hwndParent);
    HRESULT GetAmbient(DISPID id, VARIANT* result);
    void FireEvent(DISPID id, VARIANT* args, UINT count);
    HRESULT InvokeMember(DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, UINT* argErr);

    CInner m_inner;
    IUnknown* m_pOuter;

    // One per object; held while events are raised (a sink may call back in).
    QRecursiveMutex m_lock;
    CConnectionPoint m_cpEvents;
    CConnectionPoint m_cpPropertyNotify;

    CComPtr<IOleClientSite> m_spClientSite;
    CComPtr<IOleInPlaceSite> m_spInPlaceSite;
    bool m_bInPlaceActive = false;
    bool m_bUIActive = false;
    // The container's window the control's own window lives in.
    QPointer<QObject> m_hWndParent;

    SIZEL m_sizeExtent{5080, 5080}; // HIMETRIC, two inches square until told otherwise
    bool m_bRequiresSave = false;

    CQuoteCore m_core;
};
