#pragma once
// Counted strings. A BSTR points at 16-bit characters that are followed by a zero and
// preceded by their byte count (32 bits). The null pointer is a valid empty string.
// Whoever receives a BSTR as a result owns it and frees it with SysFreeString; a
// BSTR passed in belongs to the caller, and the callee copies what it keeps.

#include "comtypes.h"

#include <QString>

BSTR SysAllocString(LPCOLESTR text);
BSTR SysAllocStringLen(LPCOLESTR text, UINT length);
void SysFreeString(BSTR bstr);
UINT SysStringLen(BSTR bstr);

// A new BSTR holding text; the caller owns it.
BSTR SysAllocQString(QStringView text);
// A view of the BSTR's characters; null for the null BSTR, so a null string and an
// empty one stay apart.
inline QStringView BstrView(BSTR bstr) {
    return bstr ? QStringView(bstr, SysStringLen(bstr)) : QStringView();
}
inline QString BstrToQString(BSTR bstr) {
    return BstrView(bstr).toString();
}

// Owns one BSTR and frees it.
class CComBSTR {
public:
    CComBSTR() = default;
    explicit CComBSTR(QStringView text) : m_str(SysAllocQString(text)) {}
    ~CComBSTR() { SysFreeString(m_str); }
    CComBSTR(const CComBSTR&) = delete;
    CComBSTR& operator=(const CComBSTR&) = delete;

    operator BSTR() const { return m_str; }
    BSTR* operator&() {
        Q_ASSERT(!m_str);
        return &m_str;
    }
    BSTR Detach() {
        BSTR s = m_str;
        m_str = nullptr;
        return s;
    }
    QString ToQString() const { return BstrToQString(m_str); }

    BSTR m_str = nullptr;
};
