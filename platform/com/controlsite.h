#pragma once
// The container's side of one embedded control: the client site that answers the
// control's ambient questions (user mode, background colour), the in-place site that
// gives it its parent window, and the steps that create, activate and close it.

#include "dispatch.h"
#include "olecontrol.h"

class COleControlSite final : public IOleClientSite, public IOleInPlaceSite, public IDispatch {
public:
    // Starts with one reference, which the creator owns. parent is the window the
    // control lives in while it is in-place active.
    explicit COleControlSite(HWND parent);

    // Creates the control of clsid through the class registry and activates it in
    // place in the parent window; on failure no control is kept.
    HRESULT CreateControl(REFCLSID clsid);
    // Takes an already created control, gives it this site and activates it in place.
    HRESULT AttachControl(IUnknown* control);
    // Deactivates and closes the control and lets it go.
    void DestroyControl();

    IUnknown* Control() const { return m_spControl; }
    bool IsInPlaceActive() const { return m_bInPlaceActive; }

    // Ambient properties the control asks for.
    void SetAmbientUserMode(bool userMode) { m_bUserMode = userMode; }
    void SetAmbientBackColor(OLE_COLOR color) { m_crBackColor = color; }
    void SetWindow(HWND parent) { m_hWndParent = parent; }

    // Carries out a verb on the control (activation, deactivation by hiding).
    HRESULT DoVerb(LONG verb);

    // IUnknown (one for all three interfaces)
    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;

    // IOleClientSite
    HRESULT SaveObject() override;
    HRESULT GetMoniker(DWORD dwAssign, DWORD dwWhichMoniker, IUnknown** ppmk) override;
    HRESULT GetContainer(IUnknown** ppContainer) override;
    HRESULT ShowObject() override;
    HRESULT OnShowWindow(BOOL fShow) override;
    HRESULT RequestNewObjectLayout() override;

    // IOleInPlaceSite
    HRESULT GetWindow(HWND* phwnd) override;
    HRESULT ContextSensitiveHelp(BOOL fEnterMode) override;
    HRESULT CanInPlaceActivate() override;
    HRESULT OnInPlaceActivate() override;
    HRESULT OnUIActivate() override;
    HRESULT GetWindowContext(RECT* lprcPosRect, RECT* lprcClipRect) override;
    HRESULT Scroll(SIZE scrollExtant) override;
    HRESULT OnUIDeactivate(BOOL fUndoable) override;
    HRESULT OnInPlaceDeactivate() override;
    HRESULT DiscardUndoState() override;
    HRESULT DeactivateAndUndo() override;
    HRESULT OnPosRectChange(const RECT* lprcPosRect) override;

    // IDispatch: the ambient properties
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                          DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

private:
    ~COleControlSite();

    HWND m_hWndParent;
    CComPtr<IUnknown> m_spControl;
    CComPtr<IOleObject> m_spOleObject;
    bool m_bUserMode = true;
    OLE_COLOR m_crBackColor = 0x80000005; // the system's window colour
    bool m_bInPlaceActive = false;
    bool m_bUIActive = false;
    ULONG m_cRef = 1;
};
