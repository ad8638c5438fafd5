#pragma once
// The money that enters and leaves the portfolio as a whole: deposits and withdrawals are the Other
// entries of type Other (an imported fee or tax among them), a positive amount a deposit, a
// negative one a withdrawal. Interest and dividends stay inside. With the cash every trade moved,
// the cash of any day is worked back from today's.

#include "trades.h"

#include <QDate>

#include <vector>

class CTickerObj;
class CUserObj;

struct CashMove {
    QDate date;
    double amount = 0.0; // a deposit when positive, a withdrawal when negative
};

// The Other entries of type Other with a date, oldest first (one day's keep their order).
std::vector<CashMove> DepositsAndWithdrawals(const std::vector<const CTickerObj*>& history);
std::vector<CashMove> DepositsAndWithdrawalsOf(const CUserObj& account);

// What a trade did to the cash: a purchase lowers it by price x shares and its commission, a sale
// raises it by price x shares less its commission, a dividend or interest by its amount; a split
// leaves it.
double CashChangeOf(const Trade& trade);
