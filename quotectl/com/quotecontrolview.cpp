// The control as a container shows it: drawing, in-place activation and the OLE object verbs.
#include "quotecontrol.h"

#include "ticoramodule.h"

#include <QColor>
#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPixmap>

namespace {

constexpr DWORD kMiscStatusContent = OLEMISC_RECOMPOSEONRESIZE | OLEMISC_CANTLINKINSIDE | OLEMISC_INSIDEOUT |
                                     OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_SETCLIENTSITEFIRST;
static_assert(kMiscStatusContent == 131473);

// An OLE colour: 0x00BBGGRR, or 0x80000000 and a system colour index.
QColor TranslateColor(OLE_COLOR c) {
    if ((c & 0xFF000000u) == 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (c & 0xFFu) {
        case 5: // window
            return pal.color(QPalette::Base);
        case 8: // window text
            return pal.color(QPalette::Text);
        case 15: // button face
            return pal.color(QPalette::Button);
        default:
            return pal.color(QPalette::Window);
        }
    }
    return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

} // namespace

// --- IViewObject2 -----------------------------------------------------------------------

HRESULT CQuoteControl::Draw(DWORD dwDrawAspect, HDC hdcDraw, const RECTL* lprcBounds) {
    if (dwDrawAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    auto* painter = static_cast<QPainter*>(hdcDraw);
    if (!painter || !lprcBounds)
        return E_INVALIDARG;
    const QRect bounds(QPoint(lprcBounds->left, lprcBounds->top),
                       QPoint(lprcBounds->right - 1, lprcBounds->bottom - 1));
    // The control shows no data: at run time it takes the container's background.
    if (AmbientUserMode()) {
        CComVariant v;
        CComVariant n;
        OLE_COLOR color = 0x80000005;
        if (SUCCEEDED(GetAmbient(DISPID_AMBIENT_BACKCOLOR, &v)) &&
            SUCCEEDED(VariantChangeType(&n, &v, 0, VT_I4)))
            color = OLE_COLOR(n.lVal);
        painter->fillRect(bounds, TranslateColor(color));
    } else {
        painter->drawPixmap(bounds.topLeft(), CTicoraModule::Icon(32));
    }
    return S_OK;
}

HRESULT CQuoteControl::GetExtent(DWORD dwDrawAspect, SIZEL* lpsizel) {
    if (!lpsizel)
        return E_POINTER;
    if (dwDrawAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    *lpsizel = m_sizeExtent;
    return S_OK;
}

// --- IOleInPlaceObject --------------------------------------------------------------------

HRESULT CQuoteControl::GetWindow(HWND* phwnd) {
    if (!phwnd)
        return E_POINTER;
    *phwnd = m_core.Window();
    return *phwnd ? S_OK : E_FAIL;
}

HRESULT CQuoteControl::ContextSensitiveHelp(BOOL) {
    return E_NOTIMPL;
}

HRESULT CQuoteControl::InPlaceDeactivate() {
    if (!m_bInPlaceActive)
        return S_OK;
    if (m_bUIActive)
        UIDeactivate();
    // Timer off, a running request cut off without an event, the window gone.
    m_core.OnInPlaceDeactivating();
    m_bInPlaceActive = false;
    if (CComPtr<IOleInPlaceSite> site = std::move(m_spInPlaceSite))
        site->OnInPlaceDeactivate();
    return S_OK;
}

HRESULT CQuoteControl::UIDeactivate() {
    if (!m_bUIActive)
        return S_OK;
    m_bUIActive = false;
    if (m_spInPlaceSite)
        m_spInPlaceSite->OnUIDeactivate(FALSE);
    return S_OK;
}

HRESULT CQuoteControl::SetObjectRects(const RECT*, const RECT*) {
    return S_OK;
}
HRESULT CQuoteControl::ReactivateAndUndo() {
    return E_NOTIMPL;
}

// --- IOleObject ---------------------------------------------------------------------------

HRESULT CQuoteControl::SetClientSite(IOleClientSite* pClientSite) {
    m_spClientSite = pClientSite;
    return S_OK;
}

HRESULT CQuoteControl::GetClientSite(IOleClientSite** ppClientSite) {
    if (!ppClientSite)
        return E_POINTER;
    *ppClientSite = m_spClientSite;
    if (*ppClientSite)
        (*ppClientSite)->AddRef();
    return S_OK;
}

HRESULT CQuoteControl::SetHostNames(LPCOLESTR, LPCOLESTR) {
    return S_OK;
}

HRESULT CQuoteControl::Close(DWORD) {
    InPlaceDeactivate();
    return S_OK;
}

HRESULT CQuoteControl::InPlaceActivate(LONG verb, HWND hwndParent) {
    if (!m_spClientSite)
        return E_UNEXPECTED;
    if (!m_bInPlaceActive) {
        CComPtr<IOleInPlaceSite> site = CComPtr<IOleClientSite>(m_spClientSite).As<IOleInPlaceSite>();
        if (!site || site->CanInPlaceActivate() != S_OK)
            return E_FAIL;
        HWND parent = nullptr;
        if (FAILED(site->GetWindow(&parent)) || !parent)
            parent = hwndParent;
        if (!parent)
            return E_FAIL;
        RECT pos{};
        RECT clip{};
        site->GetWindowContext(&pos, &clip);
        m_spInPlaceSite = site;
        m_hWndParent = parent;
        m_bInPlaceActive = true;
        site->OnInPlaceActivate();
    }
    // Every activation (again) starts the refresh timer with the current Interval.
    m_core.OnInPlaceActivated(m_hWndParent);
    if (verb == OLEIVERB_UIACTIVATE && !m_bUIActive) {
        m_bUIActive = true;
        m_spInPlaceSite->OnUIActivate();
    }
    return S_OK;
}

HRESULT CQuoteControl::DoVerb(LONG iVerb, IOleClientSite* pActiveSite, HWND hwndParent, const RECT*) {
    if (pActiveSite && !m_spClientSite)
        m_spClientSite = pActiveSite;
    switch (iVerb) {
    case OLEIVERB_PRIMARY:
        // In design mode the primary verb shows the property pages, of which there are none.
        if (!AmbientUserMode())
            return S_OK;
        return InPlaceActivate(iVerb, hwndParent);
    case OLEIVERB_SHOW:
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_UIACTIVATE:
        return InPlaceActivate(iVerb, hwndParent);
    case OLEIVERB_HIDE:
        return UIDeactivate();
    case OLEIVERB_DISCARDUNDOSTATE:
        return S_OK;
    case OLEIVERB_OPEN:
        return E_NOTIMPL;
    default:
        return iVerb > 0 ? OLEOBJ_S_INVALIDVERB : E_NOTIMPL;
    }
}

HRESULT CQuoteControl::GetUserClassID(CLSID* pClsid) {
    return GetClassID(pClsid);
}

HRESULT CQuoteControl::SetExtent(DWORD dwDrawAspect, SIZEL* psizel) {
    if (!psizel)
        return E_POINTER;
    if (dwDrawAspect != DVASPECT_CONTENT)
        return DV_E_DVASPECT;
    m_sizeExtent = *psizel;
    m_bRequiresSave = true;
    return S_OK;
}

HRESULT CQuoteControl::GetMiscStatus(DWORD dwAspect, DWORD* pdwStatus) {
    if (!pdwStatus)
        return E_POINTER;
    *pdwStatus = dwAspect == DVASPECT_CONTENT ? kMiscStatusContent : 0;
    return S_OK;
}
