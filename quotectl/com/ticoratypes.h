#pragma once
// The type library of the control, as tables: coclass QuoteCtl, IQuoteCtl, _QuoteEvents.

#include "typeinfo.h"

extern const TypeDesc kTypeIQuoteCtl;
extern const TypeDesc kTypeQuoteEvents;
extern const TypeDesc kTypeQuoteCtl;
