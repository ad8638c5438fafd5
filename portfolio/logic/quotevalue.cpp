#include "quotevalue.h"

#include <cmath>

bool IsQuoteValue(double value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxQuoteValue;
}

bool IsUsablePrice(double lastTrade) {
    // A future can trade below zero; 0 is what a line too short to reach the field leaves.
    return IsQuoteValue(lastTrade) && lastTrade != 0.0;
}
