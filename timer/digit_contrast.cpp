#include "timer/digit_contrast.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace zelkora {

namespace {

// x to the power 2/5, for x in (0, 1]: the y with y^5 = x^2, by Newton's
// method from above, where it falls steadily to the root.
constexpr double two_fifths_power(double x) {
    const double square = x * x;
    double y = 1.0;
    for (int i = 0; i < 200; ++i) {
        const double y4 = y * y * y * y;
        const double next = y - (y4 * y - square) / (5 * y4);
        if (!(next < y)) break;
        y = next;
    }
    return y;
}

// The sRGB curve for each 8-bit channel value, worked out by the compiler:
// std::pow would page in the math library's tables (about 200 kB of a
// running program) for this one curve.
constexpr std::array<double, 256> kLinear = [] {
    std::array<double, 256> table{};
    for (int i = 0; i < 256; ++i) {
        const double c = i / 255.0;
        const double v = (c + 0.055) / 1.055;
        table[static_cast<std::size_t>(i)] = c <= 0.04045 ? c / 12.92 : v * v * two_fifths_power(v);  // v^2.4
    }
    return table;
}();

double linear(int channel) { return kLinear[static_cast<std::size_t>(std::clamp(channel, 0, 255))]; }

}  // namespace

double relative_luminance(Rgb colour) {
    return 0.2126 * linear(colour.red) + 0.7152 * linear(colour.green) + 0.0722 * linear(colour.blue);
}

double contrast_ratio(Rgb a, Rgb b) {
    const double la = relative_luminance(a);
    const double lb = relative_luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

DigitOutline digit_outline(Rgb text, Rgb background) {
    if (contrast_ratio(text, background) >= kMinimumDigitContrast) return DigitOutline::None;
    constexpr Rgb kBlack{0, 0, 0};
    constexpr Rgb kWhite{255, 255, 255};
    return contrast_ratio(text, kBlack) >= contrast_ratio(text, kWhite) ? DigitOutline::Black
                                                                        : DigitOutline::White;
}

double digit_outline_share(Rgb text, Rgb background) {
    const double ratio = contrast_ratio(text, background);
    if (ratio >= kMinimumDigitContrast) return 0;
    return ratio < kFaintDigitContrast ? kThickOutlineShare : kThinOutlineShare;
}

Rgb focus_marker_colour(Rgb text, Rgb background) {
    if (contrast_ratio(text, background) >= kMinimumDigitContrast) return text;
    constexpr Rgb kBlack{0, 0, 0};
    constexpr Rgb kWhite{255, 255, 255};
    return contrast_ratio(kBlack, background) >= contrast_ratio(kWhite, background) ? kBlack : kWhite;
}

}  // namespace zelkora
