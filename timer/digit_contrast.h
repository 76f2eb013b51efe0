#pragma once

namespace zelkora {

// An sRGB colour, 0 to 255 a channel.
struct Rgb {
    int red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

// WCAG 2 relative luminance: 0 for black, 1 for white.
double relative_luminance(Rgb colour);

// WCAG 2 contrast ratio, (lighter + 0.05) / (darker + 0.05): 1 to 21.
double contrast_ratio(Rgb a, Rgb b);

// Digits whose colour stands out less than this from their background get an
// outline (WCAG's minimum for large text).
inline constexpr double kMinimumDigitContrast = 3.0;

enum class DigitOutline { None, Black, White };

// The outline the digits are drawn with: none when their colour and the
// background reach the minimum contrast; otherwise black or white, whichever
// stands out more from the digits' own colour. Their colour is never changed.
DigitOutline digit_outline(Rgb text, Rgb background);

// Digits whose colour stands out less than this are faint: their fill barely
// shows, and the outline is what draws their shape.
inline constexpr double kFaintDigitContrast = 2.0;

// Thickness of the outline outside the digits' edge, as a share of the
// font's pixel size: 0 without an outline, thin around digits that still show
// by their own colour, thick enough to carry the shape around faint ones.
inline constexpr double kThinOutlineShare = 1.0 / 48;
inline constexpr double kThickOutlineShare = 1.0 / 20;
double digit_outline_share(Rgb text, Rgb background);

// The colour of a keyboard focus marker drawn on `background` beside text in
// `text`: the text's own colour where that stands out from the background by
// 3:1 (what a marker needs to be seen), else black or white, whichever stands
// out more from the background.
Rgb focus_marker_colour(Rgb text, Rgb background);

}  // namespace zelkora
