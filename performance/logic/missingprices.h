#pragma once
// Which days of a period a holding's figures lack prices on: the days its prices could not be
// fetched, while it was held, and the days it was held before any close was known (valued at its
// trade price). The window names them and marks its figures; tvpdump prints them.

#include "figures.h"

#include <QDate>
#include <QList>

#include <utility>

using DayRange = std::pair<QDate, QDate>; // both days included

struct MissingPrices {
    QList<DayRange> notFetched; // inside the period
    DayRange withoutClose;      // invalid dates when none
    bool Any() const { return !notFetched.isEmpty() || withoutClose.first.isValid(); }
};

// unanswered: the days the quote server was asked for this ticker and did not give.
MissingPrices MissingPricesOf(const HoldingFigures& holding, const QList<DayRange>& unanswered,
                              const QDate& from, const QDate& to);
