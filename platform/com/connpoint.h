#pragma once
// Outgoing interfaces: an object offers one connection point per event interface;
// a client connects its sink with Advise and gets a cookie back for Unadvise.

#include "unknown.h"

#include <QRecursiveMutex>

#include <vector>

struct IConnectionPointContainer;

struct CONNECTDATA {
    IUnknown* pUnk;
    DWORD dwCookie;
};

struct IEnumConnections : IUnknown {
    virtual HRESULT Next(ULONG cConnections, CONNECTDATA* rgcd, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cConnections) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnections** ppEnum) = 0;
};
COM_INTERFACE_IID(IEnumConnections, "B196B287-BAB4-101A-B69C-00AA00341D07");

struct IConnectionPoint : IUnknown {
    virtual HRESULT GetConnectionInterface(IID* pIID) = 0;
    virtual HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) = 0;
    virtual HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) = 0;
    virtual HRESULT Unadvise(DWORD dwCookie) = 0;
    virtual HRESULT EnumConnections(IEnumConnections** ppEnum) = 0;
};
COM_INTERFACE_IID(IConnectionPoint, "B196B286-BAB4-101A-B69C-00AA00341D07");

struct IEnumConnectionPoints : IUnknown {
    virtual HRESULT Next(ULONG cConnections, IConnectionPoint** ppCP, ULONG* pcFetched) = 0;
    virtual HRESULT Skip(ULONG cConnections) = 0;
    virtual HRESULT Reset() = 0;
    virtual HRESULT Clone(IEnumConnectionPoints** ppEnum) = 0;
};
COM_INTERFACE_IID(IEnumConnectionPoints, "B196B285-BAB4-101A-B69C-00AA00341D07");

struct IConnectionPointContainer : IUnknown {
    virtual HRESULT EnumConnectionPoints(IEnumConnectionPoints** ppEnum) = 0;
    virtual HRESULT FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP) = 0;
};
COM_INTERFACE_IID(IConnectionPointContainer, "B196B284-BAB4-101A-B69C-00AA00341D07");

struct IPropertyNotifySink : IUnknown {
    virtual HRESULT OnChanged(DISPID dispID) = 0;
    virtual HRESULT OnRequestEdit(DISPID dispID) = 0;
};
COM_INTERFACE_IID(IPropertyNotifySink, "9BFBBC02-EFF1-101A-84ED-00AA00341D07");

// One connection point of an object. It lives inside the object (its references
// count on the object through owner) and keeps the sinks in connection order;
// a disconnected sink leaves an empty entry, so a walk over the sinks while one of
// them disconnects stays in step. The owner's lock guards the list.
class CConnectionPoint final : public IConnectionPoint {
public:
    CConnectionPoint(IConnectionPointContainer* owner, REFIID iid, QRecursiveMutex* lock)
        : m_pOwner(owner), m_iid(iid), m_pLock(lock) {}
    ~CConnectionPoint();
    CConnectionPoint(const CConnectionPoint&) = delete;
    CConnectionPoint& operator=(const CConnectionPoint&) = delete;

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetConnectionInterface(IID* pIID) override;
    HRESULT GetConnectionPointContainer(IConnectionPointContainer** ppCPC) override;
    HRESULT Advise(IUnknown* pUnkSink, DWORD* pdwCookie) override;
    HRESULT Unadvise(DWORD dwCookie) override;
    HRESULT EnumConnections(IEnumConnections** ppEnum) override;

    const IID& Iid() const { return m_iid; }
    // Entries in connection order; an entry is null once its sink disconnected.
    size_t SinkCount() const { return m_sinks.size(); }
    CComPtr<IUnknown> Sink(size_t index) const;
    // Drops every sink (the object goes away).
    void DisconnectAll();

private:
    IConnectionPointContainer* m_pOwner;
    IID m_iid;
    QRecursiveMutex* m_pLock;
    std::vector<IUnknown*> m_sinks;
};

// An enumerator over connection points, for EnumConnectionPoints.
HRESULT CreateConnectionPointEnum(const std::vector<IConnectionPoint*>& points,
                                  IEnumConnectionPoints** ppEnum);

// Connects sink to the connection point riid of the object behind container.
HRESULT ConnectSink(IUnknown* object, REFIID riid, IUnknown* sink, DWORD* pdwCookie);
HRESULT DisconnectSink(IUnknown* object, REFIID riid, DWORD dwCookie);
