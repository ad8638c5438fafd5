#include "irr.h"

#include <cmath>

namespace performance {
namespace {

struct Value {
    double f;
    double df; // derivative in r
};

Value npv(const std::vector<CashFlow>& flows, double r) {
    Value v{0.0, 0.0};
    const double base = std::log1p(r);
    for (const CashFlow& c : flows) {
        const double t = c.days / 365.0;
        const double disc = std::exp(-t * base);
        v.f += c.amount * disc;
        v.df -= t * c.amount * disc / (1.0 + r);
    }
    return v;
}

bool converged(double step, double r) {
    return std::fabs(step) <= 1e-13 * std::max(1.0, std::fabs(r));
}

// Newton from zero; a step to -100 % or below goes half way there instead.
std::optional<double> newton(const std::vector<CashFlow>& flows) {
    double r = 0.0;
    for (int i = 0; i < 100; ++i) {
        const Value v = npv(flows, r);
        if (!std::isfinite(v.f) || !std::isfinite(v.df) || v.df == 0.0)
            return std::nullopt;
        double next = r - v.f / v.df;
        if (next <= -1.0)
            next = 0.5 * (r - 1.0);
        const double step = next - r;
        r = next;
        if (converged(step, r))
            return r;
    }
    return std::nullopt;
}

double bisect(const std::vector<CashFlow>& flows, double lo, double hi) {
    const bool loNegative = npv(flows, lo).f < 0.0;
    for (int i = 0; i < 200 && !converged(hi - lo, lo); ++i) {
        const double mid = 0.5 * (lo + hi);
        const double f = npv(flows, mid).f;
        if (f == 0.0)
            return mid;
        ((f < 0.0) == loNegative ? lo : hi) = mid;
    }
    return 0.5 * (lo + hi);
}

// Where Newton does not settle: the sign changes of the value on a grid of growth factors from
// zero outwards, the one nearest to zero bisected.
std::optional<double> scan(const std::vector<CashFlow>& flows) {
    const auto rate = [](double g) { return std::expm1(g); };
    const double step = 0.02;
    for (int k = 0; k < 700; ++k) {
        for (int side : {1, -1}) {
            const double a = rate(side * k * step), b = rate(side * (k + 1) * step);
            const double fa = npv(flows, a).f, fb = npv(flows, b).f;
            if (!std::isfinite(fa) || !std::isfinite(fb))
                continue;
            if (fa == 0.0)
                return a;
            if ((fa < 0.0) != (fb < 0.0))
                return side > 0 ? bisect(flows, a, b) : bisect(flows, b, a);
        }
    }
    return std::nullopt;
}

} // namespace
} // namespace performance

std::optional<double> SolveIrr(const std::vector<CashFlow>& flows) {
    bool in = false, out = false;
    for (const CashFlow& c : flows) {
        in = in || c.amount < 0.0;
        out = out || c.amount > 0.0;
    }
    if (!in || !out)
        return std::nullopt;
    if (const auto r = performance::newton(flows))
        return r;
    return performance::scan(flows);
}
