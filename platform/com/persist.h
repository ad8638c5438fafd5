#pragma once
// Saving and loading an object's properties: into a byte stream or a bag of named values.

#include "unknown.h"
#include "variant.h"

#include <QByteArray>
#include <QMap>

struct EXCEPINFO;

struct ISequentialStream : IUnknown {
    virtual HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) = 0;
    virtual HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) = 0;
};
COM_INTERFACE_IID(ISequentialStream, "0C733A30-2A1C-11CE-ADE5-00AA0044773D");

constexpr DWORD STREAM_SEEK_SET = 0;
constexpr DWORD STREAM_SEEK_CUR = 1;
constexpr DWORD STREAM_SEEK_END = 2;

struct IStream : ISequentialStream {
    virtual HRESULT Seek(qint64 move, DWORD origin, quint64* newPosition) = 0;
};
COM_INTERFACE_IID(IStream, "0000000C-0000-0000-C000-000000000046");

struct IPersist : IUnknown {
    virtual HRESULT GetClassID(CLSID* pClassID) = 0;
};
COM_INTERFACE_IID(IPersist, "0000010C-0000-0000-C000-000000000046");

struct IPersistStreamInit : IPersist {
    virtual HRESULT IsDirty() = 0;
    virtual HRESULT Load(IStream* pStm) = 0;
    virtual HRESULT Save(IStream* pStm, BOOL fClearDirty) = 0;
    virtual HRESULT GetSizeMax(quint64* pCbSize) = 0;
    virtual HRESULT InitNew() = 0;
};
COM_INTERFACE_IID(IPersistStreamInit, "7FD52380-4E07-101B-AE2D-08002B2EC713");

struct IErrorLog : IUnknown {
    virtual HRESULT AddError(LPCOLESTR pszPropName, EXCEPINFO* pExcepInfo) = 0;
};
COM_INTERFACE_IID(IErrorLog, "3127CA40-446E-11CE-8135-00AA004BB851");

struct IPropertyBag : IUnknown {
    // pVar->vt on entry is the kind wanted (VT_EMPTY: as stored).
    virtual HRESULT Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) = 0;
    virtual HRESULT Write(LPCOLESTR pszPropName, VARIANT* pVar) = 0;
};
COM_INTERFACE_IID(IPropertyBag, "55272A00-42CB-11CE-8135-00AA004BB851");

struct IPersistPropertyBag : IPersist {
    virtual HRESULT InitNew() = 0;
    virtual HRESULT Load(IPropertyBag* pPropBag, IErrorLog* pErrorLog) = 0;
    virtual HRESULT Save(IPropertyBag* pPropBag, BOOL fClearDirty, BOOL fSaveAllProperties) = 0;
};
COM_INTERFACE_IID(IPersistPropertyBag, "37D84F60-42CB-11CE-8135-00AA004BB851");

// A stream over bytes in memory, for containers that keep a control's state.
class CMemoryStream final : public IStream {
public:
    // Starts with one reference, which the creator owns.
    explicit CMemoryStream(QByteArray bytes = QByteArray()) : m_bytes(std::move(bytes)) {}

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT Read(void* pv, ULONG cb, ULONG* pcbRead) override;
    HRESULT Write(const void* pv, ULONG cb, ULONG* pcbWritten) override;
    HRESULT Seek(qint64 move, DWORD origin, quint64* newPosition) override;

    const QByteArray& Bytes() const { return m_bytes; }

private:
    ~CMemoryStream() = default;
    QByteArray m_bytes;
    qsizetype m_pos = 0;
    ULONG m_cRef = 1;
};

// A property bag over a map of named values, for containers that keep a control's state.
// It starts with one reference, which the creator owns.
class CPropertyBag final : public CComObjectOf<CPropertyBag, IPropertyBag, 1> {
public:
    HRESULT Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) override;
    HRESULT Write(LPCOLESTR pszPropName, VARIANT* pVar) override;

    QMap<QString, CComVariant> m_values;

private:
    friend class CComObjectOf<CPropertyBag, IPropertyBag, 1>;
    ~CPropertyBag() = default;
};
