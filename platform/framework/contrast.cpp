#include "contrast.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Light text on a dark alarm row: well beyond the least, so black text would not read better.
constexpr double kDarkRowContrast = 7.0;

double Linear(int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// colour moved towards black (toward < 0) or white by the fraction t, hue kept.
QColor Towards(const QColor& colour, bool white, double t) {
    const auto move = [&](int c) {
        const double target = white ? 255.0 : 0.0;
        return int(std::lround(c + (target - c) * t));
    };
    return QColor(move(colour.red()), move(colour.green()), move(colour.blue()));
}

// The least move of colour towards black or white that reaches `least` against other.
QColor LeastMove(const QColor& colour, const QColor& other, bool white, double least) {
    if (ContrastRatio(colour, other) >= least)
        return colour;
    const QColor end = white ? QColor(255, 255, 255) : QColor(0, 0, 0);
    if (ContrastRatio(end, other) < least)
        return end;
    double lo = 0.0;
    double hi = 1.0;
    for (int i = 0; i < 24; ++i) {
        const double mid = (lo + hi) / 2.0;
        if (ContrastRatio(Towards(colour, white, mid), other) >= least)
            hi = mid;
        else
            lo = mid;
    }
    return Towards(colour, white, hi);
}

} // namespace
} // namespace platform

double RelativeLuminance(const QColor& colour) {
    const QColor c = colour.toRgb();
    return 0.2126 * platform::Linear(c.red()) + 0.7152 * platform::Linear(c.green()) +
           0.0722 * platform::Linear(c.blue());
}

double ContrastRatio(const QColor& a, const QColor& b) {
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool IsDarkBackground(const QColor& background) {
    // Where white and black text have the same contrast.
    return ContrastRatio(background, QColor(255, 255, 255)) > ContrastRatio(background, QColor(0, 0, 0));
}

QColor ReadableOn(const QColor& text, const QColor& background, double least) {
    return platform::LeastMove(text.toRgb(), background.toRgb(), IsDarkBackground(background), least);
}

QColor RowShadeFor(const QColor& fill, const QColor& listBackground, const QColor& textColour) {
    if (!IsDarkBackground(listBackground))
        return fill;
    // The fill darkened until the light text reads on it well, so the row is plainly a dark one
    // and every text of it, coloured or plain, is drawn light.
    return platform::LeastMove(fill.toRgb(), textColour.toRgb(), false, platform::kDarkRowContrast);
}
