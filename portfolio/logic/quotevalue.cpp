#include "quotevalue.h"

#include <cmath>

bool IsQuoteValue(double value) {
    return std::isfinite(value) && std::fabs(value) <= kMaxQuoteValue;
}

bool IsUsablePrice(double lastTrade) {
    return IsQuoteValue(lastTrade) && lastTrade > 0.0;
}
