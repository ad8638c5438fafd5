/*
 * Clips the unanswered ranges to the period and adds the holding's unpriced span unless a clipped
 * range already covers it.
 */
#include "missingprices.h"

#include <algorithm>

MissingPrices MissingPricesOf(const HoldingFigures& h, const QList<DayRange>& unanswered, const QDate& from,
                              const QDate& to) {
    MissingPrices m;
    bool covered = false;
    for (const DayRange& r : unanswered) {
        const QDate a = std::max(r.first, from), b = std::min(r.second, to);
        // Days not fetched after everything was sold need no price.
        if (a > b || (h.shares == 0.0 && h.unpricedDays == 0))
            continue;
        m.notFetched.append({a, b});
        // One range must cover the whole span; two that cover it only together leave withoutClose
        // set.
        covered = covered || (h.unpricedDays > 0 && a <= h.unpricedFrom && h.unpricedTo <= b);
    }
    if (h.unpricedDays > 0 && !covered)
        m.withoutClose = {h.unpricedFrom, h.unpricedTo};
    return m;
}
