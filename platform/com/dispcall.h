#pragma once
// The caller's side of late binding: one call by DISPID with typed arguments, a failure
// raised as an exception, and a sink object that turns incoming calls into handlers.

#include "dispatch.h"

#include <QString>

#include <exception>
#include <functional>
#include <initializer_list>

// A dispatch call that answered a failure result.
class CDispatchException : public std::exception {
public:
    CDispatchException(HRESULT hr, QString description = QString());
    const char* what() const noexcept override { return m_what.constData(); }

    HRESULT m_scError;
    QString m_strDescription;

private:
    QByteArray m_what;
};

// Calls member id of disp with args (first first) and returns its result (VT_EMPTY for
// none). A property put passes its one argument as the new value. A failure result is
// thrown as CDispatchException with the member's own code (the code inside the
// exception information when the answer is DISP_E_EXCEPTION); success codes such as
// S_FALSE return normally.
CComVariant DispInvoke(IDispatch* disp, DISPID id, WORD flags, std::initializer_list<VARIANT> args = {});

// A sink for an event interface: every Invoke goes to the handler with the DISPID and
// the arguments. It answers IUnknown, IDispatch and the event interface's identifier.
class CDispatchSink final : public IDispatch {
public:
    using Handler = std::function<void(DISPID id, const DISPPARAMS* params)>;
    // Starts with one reference, which the creator owns.
    CDispatchSink(REFIID eventIid, Handler handler) : m_iid(eventIid), m_handler(std::move(handler)) {}

    // Stops calling the handler (its owner goes away while the sink may still be held).
    void Detach() { m_handler = nullptr; }

    HRESULT QueryInterface(REFIID riid, void** ppv) override;
    ULONG AddRef() override;
    ULONG Release() override;
    HRESULT GetTypeInfoCount(UINT* pctinfo) override;
    HRESULT GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    HRESULT GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                          DISPID* rgDispId) override;
    HRESULT Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                   VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;

private:
    ~CDispatchSink() = default;
    IID m_iid;
    Handler m_handler;
    ULONG m_cRef = 1;
};
