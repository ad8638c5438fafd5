#pragma once
// The money-weighted annual rate of a list of dated cash flows.

#include <optional>
#include <vector>

struct CashFlow {
    double days = 0.0; // from the first flow's day
    double amount = 0.0;
};

// The rate r with sum of amount / (1 + r)^(days / 365) = 0, to 1e-10; none when the flows do not
// change sign or no rate above -100 % answers them. Of several rates, the one nearest to zero.
std::optional<double> SolveIrr(const std::vector<CashFlow>& flows);
