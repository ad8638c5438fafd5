#pragma once
// The quote control's contract for every host: the identifiers of its type library,
// class and interfaces, the members of IQuoteCtl in their slots with their DISPIDs,
// and the events of _QuoteEvents.

#include "dispatch.h"

// Type library TICORALib 1.0, "Kestrune Quote Control".
inline constexpr GUID LIBID_TICORALib = ParseGuid("1138B52D-6B1E-11D1-B954-0000F654E814");
// coclass QuoteCtl, ProgIDs "Kestrune.QuoteCtl.1" and "Kestrune.QuoteCtl".
inline constexpr CLSID CLSID_QuoteCtl = ParseGuid("1138B53D-6B1E-11D1-B954-0000F654E814");
// dispinterface _QuoteEvents
inline constexpr IID DIID__QuoteEvents = ParseGuid("D9F1BBCD-6B63-11D1-B954-0000F654E814");

// DISPIDs of IQuoteCtl; 11 to 14 are not assigned.
enum : DISPID {
    DISPID_QUOTE_GETQUOTE = 1,
    DISPID_QUOTE_TICKER = 2,
    DISPID_QUOTE_VOLUME = 3,
    DISPID_QUOTE_LASTTRADE = 4,
    DISPID_QUOTE_DATE = 5,
    DISPID_QUOTE_TIME = 6,
    DISPID_QUOTE_CHANGE = 7,
    DISPID_QUOTE_OPEN = 8,
    DISPID_QUOTE_HIGH = 9,
    DISPID_QUOTE_LOW = 10,
    DISPID_QUOTE_INTERVAL = 15,
    DISPID_QUOTE_ERRORCODE = 16,
    DISPID_QUOTE_ABORTASYNCDOWNLOAD = 17,
    DISPID_QUOTE_SETITEM = 18,
    DISPID_QUOTE_ISBUSY = 19,
    DISPID_QUOTE_ABOUTBOX = DISPID_ABOUTBOX,
};

// DISPIDs of _QuoteEvents.
enum : DISPID {
    DISPID_QUOTEEVENTS_ONQUOTE = 1,
    DISPID_QUOTEEVENTS_ONTIMER = 2,
};

// Dual interface "IQuoteCtl Interface": the slots after the seven of IDispatch.
struct IQuoteCtl : IDispatch {
    virtual HRESULT GetQuote(BSTR bstrTickers) = 0;
    virtual HRESULT get_Ticker(BSTR* pVal) = 0;
    virtual HRESULT get_Volume(BSTR* pVal) = 0;
    virtual HRESULT get_LastTrade(BSTR* pVal) = 0;
    virtual HRESULT get_Date(BSTR* pVal) = 0;
    virtual HRESULT get_Time(BSTR* pVal) = 0;
    virtual HRESULT get_Change(BSTR* pVal) = 0;
    virtual HRESULT get_Open(BSTR* pVal) = 0;
    virtual HRESULT get_High(BSTR* pVal) = 0;
    virtual HRESULT get_Low(BSTR* pVal) = 0;
    virtual HRESULT get_Interval(LONG* pVal) = 0;
    virtual HRESULT put_Interval(LONG newVal) = 0;
    virtual HRESULT get_ErrorCode(LONG* pVal) = 0;
    virtual HRESULT AbortAsyncDownload() = 0;
    virtual HRESULT SetItem(BSTR Ticker, LONG* pVal) = 0;
    virtual HRESULT get_IsBusy(LONG* pVal) = 0;
    virtual HRESULT AboutBox() = 0;
};
COM_INTERFACE_IID(IQuoteCtl, "1138B53C-6B1E-11D1-B954-0000F654E814");

// What a host of this platform sets beyond IQuoteCtl: the quote server and the time a
// download may take. Without them the control uses the program's setting
// "Settings\Quote Server" "URL" and 30 seconds.
struct IQuoteCtlConfig : IUnknown {
    // An http or https base address; null or empty goes back to the setting.
    // E_INVALIDARG (nothing changed) for anything else.
    virtual HRESULT put_Server(BSTR bstrBase) = 0;
    // The base the next batch will use.
    virtual HRESULT get_Server(BSTR* pVal) = 0;
    // Milliseconds; 0 or less goes back to 30 seconds.
    virtual HRESULT put_Timeout(LONG ms) = 0;
    virtual HRESULT get_Timeout(LONG* pVal) = 0;
};
COM_INTERFACE_IID(IQuoteCtlConfig, "1138B53E-6B1E-11D1-B954-0000F654E814");
