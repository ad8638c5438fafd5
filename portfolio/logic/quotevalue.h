#pragma once
// Which numbers of a quote are real: shared by the portfolio, which copies quotes into
// its holdings, and the stock watch, whose alarms compare prices. A reply without a
// usable last trade ("N/A", nothing, a line too short to hold one) is no quote, and a
// record that never had one has no price.

// Beyond this no market's price, change or volume goes.
constexpr double kMaxQuoteValue = 1e12;

// A finite number no larger than kMaxQuoteValue either way.
bool IsQuoteValue(double value);

// A last trade that is a price: a quote value other than 0, below zero too (a future can
// trade there). The server writes "N/A" for a ticker it cannot price, and a line too
// short to reach the field leaves it "0".
bool IsUsablePrice(double lastTrade);
