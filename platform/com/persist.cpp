#include "persist.h"

#include "olecontrol.h"

#include <cstdlib>
#include <cstring>

void* CoTaskMemAlloc(size_t bytes) {
    return std::malloc(bytes ? bytes : 1);
}
void CoTaskMemFree(void* p) {
    std::free(p);
}

HRESULT CMemoryStream::QueryInterface(REFIID riid, void** ppv) {
    if (!ppv)
        return E_POINTER;
    if (riid == IID_IUnknown || riid == IID_ISequentialStream || riid == IID_IStream) {
        *ppv = static_cast<IStream*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = nullptr;
    return E_NOINTERFACE;
}

ULONG CMemoryStream::AddRef() {
    return ++m_cRef;
}

ULONG CMemoryStream::Release() {
    const ULONG n = --m_cRef;
    if (n == 0)
        delete this;
    return n;
}

HRESULT CMemoryStream::Read(void* pv, ULONG cb, ULONG* pcbRead) {
    if (!pv)
        return E_POINTER;
    const qsizetype n = std::min<qsizetype>(cb, m_bytes.size() - m_pos);
    std::memcpy(pv, m_bytes.constData() + m_pos, size_t(n));
    m_pos += n;
    if (pcbRead)
        *pcbRead = ULONG(n);
    return n == qsizetype(cb) ? S_OK : S_FALSE;
}

HRESULT CMemoryStream::Write(const void* pv, ULONG cb, ULONG* pcbWritten) {
    if (!pv)
        return E_POINTER;
    if (m_pos + qsizetype(cb) > m_bytes.size())
        m_bytes.resize(m_pos + cb);
    std::memcpy(m_bytes.data() + m_pos, pv, cb);
    m_pos += cb;
    if (pcbWritten)
        *pcbWritten = cb;
    return S_OK;
}

HRESULT CMemoryStream::Seek(qint64 move, DWORD origin, quint64* newPosition) {
    qint64 base = 0;
    if (origin == STREAM_SEEK_CUR)
        base = m_pos;
    else if (origin == STREAM_SEEK_END)
        base = m_bytes.size();
    else if (origin != STREAM_SEEK_SET)
        return E_INVALIDARG;
    const qint64 pos = base + move;
    if (pos < 0 || pos > m_bytes.size())
        return E_INVALIDARG;
    m_pos = pos;
    if (newPosition)
        *newPosition = quint64(pos);
    return S_OK;
}

HRESULT CPropertyBag::Read(LPCOLESTR pszPropName, VARIANT* pVar, IErrorLog* pErrorLog) {
    Q_UNUSED(pErrorLog);
    if (!pszPropName || !pVar)
        return E_POINTER;
    auto it = m_values.constFind(QString::fromUtf16(pszPropName));
    if (it == m_values.constEnd())
        return E_INVALIDARG;
    const VARTYPE wanted = pVar->vt;
    VariantInit(pVar);
    if (wanted == VT_EMPTY)
        return VariantCopy(pVar, &*it);
    return VariantChangeType(pVar, &*it, 0, wanted);
}

HRESULT CPropertyBag::Write(LPCOLESTR pszPropName, VARIANT* pVar) {
    if (!pszPropName || !pVar)
        return E_POINTER;
    CComVariant v;
    const HRESULT hr = VariantCopy(&v, pVar);
    if (SUCCEEDED(hr))
        m_values.insert(QString::fromUtf16(pszPropName), v);
    return hr;
}
