#include "connpoint.h"

#include <QMutexLocker>

namespace platform {
namespace {

// An enumerator over a snapshot of counted items; Item is IConnectionPoint* or CONNECTDATA.
template <typename Base, typename Item>
class CEnumSnapshot final : public CComObjectOf<CEnumSnapshot<Base, Item>, Base> {
public:
    explicit CEnumSnapshot(std::vector<Item> items) : m_items(std::move(items)) {
        for (Item& item : m_items)
            Unknown(item)->AddRef();
    }
    ~CEnumSnapshot() {
        for (Item& item : m_items)
            Unknown(item)->Release();
    }

    HRESULT Next(ULONG count, Item* out, ULONG* pFetched) override {
        if (!out || (count > 1 && !pFetched))
            return E_POINTER;
        ULONG n = 0;
        while (n < count && m_pos < m_items.size()) {
            out[n] = m_items[m_pos++];
            Unknown(out[n])->AddRef();
            ++n;
        }
        if (pFetched)
            *pFetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    HRESULT Skip(ULONG count) override {
        const size_t left = m_items.size() - m_pos;
        m_pos += std::min<size_t>(count, left);
        return count <= left ? S_OK : S_FALSE;
    }
    HRESULT Reset() override {
        m_pos = 0;
        return S_OK;
    }
    HRESULT Clone(Base** ppEnum) override {
        if (!ppEnum)
            return E_POINTER;
        auto* e = new CEnumSnapshot(m_items);
        e->m_pos = m_pos;
        e->AddRef();
        *ppEnum = e;
        return S_OK;
    }

private:
    static IUnknown* Unknown(IConnectionPoint* p) { return p; }
    static IUnknown* Unknown(const CONNECTDATA& d) { return d.pUnk; }

    std::vector<Item> m_items;
    size_t m_pos = 0;
};

} // namespace
} // namespace platform

CConnectionPoint::~CConnectionPoint() {
    DisconnectAll();
}

HRESULT CConnectionPoint::QueryInterface(REFIID riid, void** ppv) {
    return QueryOneInterface<IConnectionPoint>(this, riid, ppv);
}

ULONG CConnectionPoint::AddRef() {
    return m_pOwner->AddRef();
}
ULONG CConnectionPoint::Release() {
    return m_pOwner->Release();
}

HRESULT CConnectionPoint::GetConnectionInterface(IID* pIID) {
    if (!pIID)
        return E_POINTER;
    *pIID = m_iid;
    return S_OK;
}

HRESULT CConnectionPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC) {
    if (!ppCPC)
        return E_POINTER;
    *ppCPC = m_pOwner;
    m_pOwner->AddRef();
    return S_OK;
}

HRESULT CConnectionPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie) {
    if (!pUnkSink || !pdwCookie)
        return E_POINTER;
    *pdwCookie = 0;
    IUnknown* sink = nullptr;
    if (FAILED(pUnkSink->QueryInterface(m_iid, reinterpret_cast<void**>(&sink))) || !sink)
        return CONNECT_E_CANNOTCONNECT;
    QMutexLocker lock(m_pLock);
    // Cookies are positions plus one; a freed position is used again.
    for (size_t i = 0; i < m_sinks.size(); ++i) {
        if (!m_sinks[i]) {
            m_sinks[i] = sink;
            *pdwCookie = DWORD(i + 1);
            return S_OK;
        }
    }
    m_sinks.push_back(sink);
    *pdwCookie = DWORD(m_sinks.size());
    return S_OK;
}

HRESULT CConnectionPoint::Unadvise(DWORD dwCookie) {
    IUnknown* sink = nullptr;
    {
        QMutexLocker lock(m_pLock);
        if (dwCookie == 0 || dwCookie > m_sinks.size() || !m_sinks[dwCookie - 1])
            return CONNECT_E_NOCONNECTION;
        sink = std::exchange(m_sinks[dwCookie - 1], nullptr);
    }
    sink->Release();
    return S_OK;
}

HRESULT CConnectionPoint::EnumConnections(IEnumConnections** ppEnum) {
    if (!ppEnum)
        return E_POINTER;
    std::vector<CONNECTDATA> items;
    {
        QMutexLocker lock(m_pLock);
        for (size_t i = 0; i < m_sinks.size(); ++i)
            if (m_sinks[i])
                items.push_back({m_sinks[i], DWORD(i + 1)});
    }
    auto* e = new platform::CEnumSnapshot<IEnumConnections, CONNECTDATA>(std::move(items));
    e->AddRef();
    *ppEnum = e;
    return S_OK;
}

CComPtr<IUnknown> CConnectionPoint::Sink(size_t index) const {
    QMutexLocker lock(m_pLock);
    return index < m_sinks.size() ? CComPtr<IUnknown>(m_sinks[index]) : CComPtr<IUnknown>();
}

void CConnectionPoint::DisconnectAll() {
    std::vector<IUnknown*> sinks;
    {
        QMutexLocker lock(m_pLock);
        sinks.swap(m_sinks);
    }
    for (IUnknown* sink : sinks)
        if (sink)
            sink->Release();
}

HRESULT CreateConnectionPointEnum(const std::vector<IConnectionPoint*>& points,
                                  IEnumConnectionPoints** ppEnum) {
    if (!ppEnum)
        return E_POINTER;
    auto* e = new platform::CEnumSnapshot<IEnumConnectionPoints, IConnectionPoint*>(points);
    e->AddRef();
    *ppEnum = e;
    return S_OK;
}

namespace platform {
namespace {

// The connection point of object for the event interface riid.
HRESULT FindPoint(IUnknown* object, REFIID riid, CComPtr<IConnectionPoint>& point) {
    if (!object)
        return E_POINTER;
    CComPtr<IConnectionPointContainer> container;
    const HRESULT hr = object->QueryInterface(&container);
    if (FAILED(hr))
        return hr;
    return container->FindConnectionPoint(riid, &point);
}

} // namespace
} // namespace platform

HRESULT ConnectSink(IUnknown* object, REFIID riid, IUnknown* sink, DWORD* pdwCookie) {
    CComPtr<IConnectionPoint> point;
    const HRESULT hr = platform::FindPoint(object, riid, point);
    return FAILED(hr) ? hr : point->Advise(sink, pdwCookie);
}

HRESULT DisconnectSink(IUnknown* object, REFIID riid, DWORD dwCookie) {
    CComPtr<IConnectionPoint> point;
    const HRESULT hr = platform::FindPoint(object, riid, point);
    return FAILED(hr) ? hr : point->Unadvise(dwCookie);
}
