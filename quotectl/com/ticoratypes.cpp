#include "ticoratypes.h"

#include "ticora_i.h"

namespace quotectl {
namespace {

constexpr TypeMemberDesc kQuoteCtlMembers[] = {
    {u"GetQuote", DISPID_QUOTE_GETQUOTE, INVOKE_FUNC, VT_EMPTY, 1, {VT_BSTR}, u"method GetQuote"},
    {u"Ticker", DISPID_QUOTE_TICKER, INVOKE_PROPERTYGET, VT_BSTR, 0, {}, u"property Ticker"},
    {u"Volume", DISPID_QUOTE_VOLUME, INVOKE_PROPERTYGET, VT_BSTR, 0, {}, u"property Volume"},
    {u"LastTrade", DISPID_QUOTE_LASTTRADE, INVOKE_PROPERTYGET, VT_BSTR, 0, {}, u"property LastTrade"},
    {u"Date", DISPID_QUOTE_DATE, INVOKE_PROPERTYGET, VT_BSTR, 0, {}, u"property Date"},
    {u"Time", DISPID_QUOTE_TIME, INVOKE_PROPERTYGET, VT_BSTR, 0, {}, u"property Time"},
    {u"Change", DISPID_QUOTE_CHANGE, INVOKE_PROPERTYGET, VT_BSTR, 0, {}, u"property Change"},
    {u"Open", DISPID_QUOTE_OPEN, INVOKE_PROPERTYGET, VT_BSTR, 0, {}, u"property Open"},
    {u"High", DISPID_QUOTE_HIGH, INVOKE_PROPERTYGET, VT_BSTR, 0, {}, u"property High"},
    {u"Low", DISPID_QUOTE_LOW, INVOKE_PROPERTYGET, VT_BSTR, 0, {}, u"property Low"},
    {u"Interval", DISPID_QUOTE_INTERVAL, INVOKE_PROPERTYGET, VT_I4, 0, {}, u"property Interval"},
    {u"Interval", DISPID_QUOTE_INTERVAL, INVOKE_PROPERTYPUT, VT_EMPTY, 1, {VT_I4}, u"property Interval"},
    {u"ErrorCode", DISPID_QUOTE_ERRORCODE, INVOKE_PROPERTYGET, VT_I4, 0, {}, u"property ErrorCode"},
    {u"AbortAsyncDownload",
     DISPID_QUOTE_ABORTASYNCDOWNLOAD,
     INVOKE_FUNC,
     VT_EMPTY,
     0,
     {},
     u"method AbortAsyncDownload"},
    {u"SetItem", DISPID_QUOTE_SETITEM, INVOKE_FUNC, VT_I4, 1, {VT_BSTR}, u"method SetItem"},
    {u"IsBusy", DISPID_QUOTE_ISBUSY, INVOKE_PROPERTYGET, VT_I4, 0, {}, u"property IsBusy"},
    {u"AboutBox", DISPID_QUOTE_ABOUTBOX, INVOKE_FUNC, VT_EMPTY, 0, {}, nullptr},
};

constexpr TypeMemberDesc kQuoteEventsMembers[] = {
    {u"OnQuote", DISPID_QUOTEEVENTS_ONQUOTE, INVOKE_FUNC, VT_EMPTY, 1, {VT_I4}, nullptr},
    {u"OnTimer", DISPID_QUOTEEVENTS_ONTIMER, INVOKE_FUNC, VT_EMPTY, 0, {}, nullptr},
};

} // namespace
} // namespace quotectl

const TypeDesc kTypeIQuoteCtl = {
    IID_IQuoteCtl,
    TKIND_DISPATCH,
    u"IQuoteCtl",
    u"IQuoteCtl Interface",
    TYPEFLAG_FDUAL | TYPEFLAG_FOLEAUTOMATION | TYPEFLAG_FDISPATCHABLE,
    1,
    0,
    quotectl::kQuoteCtlMembers,
    WORD(std::size(quotectl::kQuoteCtlMembers)),
    nullptr,
    0,
};

const TypeDesc kTypeQuoteEvents = {
    DIID__QuoteEvents,
    TKIND_DISPATCH,
    u"_QuoteEvents",
    u"Event interface for QuoteCtl",
    TYPEFLAG_FDISPATCHABLE,
    1,
    0,
    quotectl::kQuoteEventsMembers,
    WORD(std::size(quotectl::kQuoteEventsMembers)),
    nullptr,
    0,
};

namespace quotectl {
namespace {
const TypeImplDesc kQuoteCtlImpls[] = {
    {&kTypeIQuoteCtl, IMPLTYPEFLAG_FDEFAULT},
    {&kTypeQuoteEvents, IMPLTYPEFLAG_FDEFAULT | IMPLTYPEFLAG_FSOURCE},
};
} // namespace
} // namespace quotectl

const TypeDesc kTypeQuoteCtl = {
    CLSID_QuoteCtl,
    TKIND_COCLASS,
    u"QuoteCtl",
    u"Kestrune Quote Control",
    TYPEFLAG_FCANCREATE | TYPEFLAG_FCONTROL,
    1,
    0,
    nullptr,
    0,
    quotectl::kQuoteCtlImpls,
    WORD(std::size(quotectl::kQuoteCtlImpls)),
};
