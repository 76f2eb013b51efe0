#include "timer/digit_contrast.h"

#include <algorithm>
#include <cmath>

namespace zelkora {

namespace {
double linear(int channel) {
    const double c = std::clamp(channel, 0, 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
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
