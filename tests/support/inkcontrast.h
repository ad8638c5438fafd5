#pragma once
// Reading the colours a window drew: the contrast of two colours as the web's accessibility
// guidelines define it, the background of a region (its commonest colour) and its ink (the pixel
// farthest from that background).

#include <QColor>
#include <QHash>
#include <QImage>
#include <QRect>

#include <cmath>

namespace inkcontrast {

inline double Luminance(const QColor& c) {
    const auto lin = [](int v) {
        const double s = v / 255.0;
        return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.red()) + 0.7152 * lin(c.green()) + 0.0722 * lin(c.blue());
}

inline double Contrast(const QColor& a, const QColor& b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

inline QColor Background(const QImage& img, const QRect& r) {
    QHash<QRgb, int> counts;
    const QRect in = r & img.rect();
    for (int y = in.top(); y <= in.bottom(); ++y) {
        for (int x = in.left(); x <= in.right(); ++x)
            ++counts[img.pixel(x, y) | 0xff000000u];
    }
    QRgb best = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            best = it.key();
        }
    }
    return QColor::fromRgb(best);
}

inline QColor Ink(const QImage& img, const QRect& r, const QColor& background) {
    QColor best = background;
    double far = 1.0;
    const QRect in = r & img.rect();
    for (int y = in.top(); y <= in.bottom(); ++y) {
        for (int x = in.left(); x <= in.right(); ++x) {
            const QColor c = img.pixelColor(x, y);
            const double d = Contrast(c, background);
            if (d > far) {
                far = d;
                best = c;
            }
        }
    }
    return best;
}

// A red or a green of any lightness that still shows its hue.
inline bool IsRed(const QColor& c) {
    const int h = c.hsvHue();
    return (h >= 345 || (h >= 0 && h <= 15)) && c.hsvSaturation() >= 76;
}
inline bool IsGreen(const QColor& c) {
    const int h = c.hsvHue();
    return h >= 90 && h <= 150 && c.hsvSaturation() >= 76;
}

} // namespace inkcontrast
