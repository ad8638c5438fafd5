/*
 * Scales, rounds and divides back, keeping the input when that overflows.
 */
#include "moneyrounding.h"

#include <cmath>

double RoundedTo(double value, double scale) {
    const double rounded = std::round(value * scale) / scale;
    // +0.0 turns -0 into 0.
    return std::isfinite(rounded) ? rounded + 0.0 : value;
}
