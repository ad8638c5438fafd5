#pragma once
// Copying a quote reply into records. The reply is reached through IQuoteItems,
// which the view's quote control answers (and a test's fake).

#include "oledatetime.h"

#include <QHash>
#include <QString>

class CTickerList;
class CTickerObj;

class IQuoteItems {
public:
    virtual ~IQuoteItems() = default;
    // Selects the reply line of ticker; nonzero when the reply holds it.
    virtual long SetItem(const QString& ticker) = 0;
    // Fields of the selected line, as text.
    virtual QString GetLastTrade() = 0;
    virtual QString GetChange() = 0;
    virtual QString GetVolume() = 0;
    virtual QString GetOpen() = 0;
    virtual QString GetHigh() = 0;
    virtual QString GetLow() = 0;
    virtual QString GetDate() = 0;
    virtual QString GetTime() = 0;
};

// The tickers of the records joined by "," (an empty ticker keeps its place).
QString BuildTickerList(const CTickerList& records);

// "Date Time" of the selected line; a text that does not parse gives 0.0 (30
// December 1899) with the valid status.
COleDateTime QuoteDateTime(IQuoteItems& quotes);

// The same, remembering each text already read: the lines of one reply share a
// handful of dates and times, and reading one in the user's locale is dear.
class CQuoteDateCache {
public:
    COleDateTime Read(IQuoteItems& quotes);

private:
    QHash<QString, COleDateTime> m_read;
};

// For each holding whose ticker the reply holds with a usable last trade: last trade,
// change, open, high and low as the leading number of their texts (0 when none), the
// volume from all its digits, and the last trade time. Holdings the reply lacks, or
// holds without a usable last trade or with any number that is not a quote value
// (quotevalue.h), keep every quote field and date; derived values are left to the caller.
void ApplyQuotes(CTickerList& holdings, IQuoteItems& quotes);
