#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <string>
#include <string_view>

#include "timer/colour_styles.h"
#include "timer/digit_contrast.h"
#include "timer/time_format.h"

namespace zelkora {
namespace {

constexpr DigitOutline N = DigitOutline::None;
constexpr DigitOutline B = DigitOutline::Black;
constexpr DigitOutline W = DigitOutline::White;

// "#RRGGBB" or one of the three names the style table uses.
Rgb rgb(std::string_view colour) {
    if (colour == "white") return {255, 255, 255};
    if (colour == "black") return {0, 0, 0};
    if (colour == "yellow") return {255, 255, 0};
    const auto channel = [&](int at) { return std::stoi(std::string(colour.substr(at, 2)), nullptr, 16); };
    return {channel(1), channel(3), channel(5)};
}

struct Expected {
    double ratio;  // to two decimals
    DigitOutline outline;
};

// Every style in the three modes of the display: a countdown draws its digits
// in the style's text colour; overtime and the stopwatch count up in gold on
// odd seconds and green on even ones, on the style's background. Below 3:1
// the digits get an outline, black or white, whichever stands out more from
// the digits' colour.
TEST(DigitContrast, EveryStyleInEveryMode) {
    struct Row {
        const char *bg, *fg;
        Expected countdown, gold, green;
    };
    // clang-format off
    const Row rows[] = {
        {"#2C3E50", "white", {10.98, N}, {7.83, N}, {8.10, N}},
        {"#34495E", "yellow", {8.65, N}, {6.62, N}, {6.85, N}},
        {"#16A085", "white", {3.28, N}, {2.34, B}, {2.42, B}},
        {"#27AE60", "black", {7.31, N}, {2.05, B}, {2.12, B}},
        {"#2980B9", "white", {4.30, N}, {3.07, N}, {3.17, N}},
        {"#8E44AD", "white", {5.87, N}, {4.18, N}, {4.33, N}},
        {"#F39C12", "black", {9.58, N}, {1.56, B}, {1.62, B}},
        {"#D35400", "white", {4.17, N}, {2.97, B}, {3.07, N}},
        {"#C0392B", "white", {5.44, N}, {3.88, N}, {4.01, N}},
        {"#E74C3C", "white", {3.82, N}, {2.72, B}, {2.82, B}},
        {"#ECF0F1", "black", {18.30, N}, {1.22, B}, {1.18, B}},
        {"#95A5A6", "black", {8.21, N}, {1.82, B}, {1.89, B}},
        {"#1ABC9C", "black", {8.72, N}, {1.72, B}, {1.78, B}},
        {"#F1C40F", "black", {12.64, N}, {1.18, B}, {1.23, B}},
        {"#E67E22", "white", {2.85, B}, {2.03, B}, {2.10, B}},
        {"#9B59B6", "white", {4.67, N}, {3.33, N}, {3.44, N}},
        {"#34495E", "#ECF0F1", {8.10, N}, {6.62, N}, {6.85, N}},
        {"#2ECC71", "white", {2.10, B}, {1.50, B}, {1.55, B}},
        {"#FF6F61", "white", {2.73, B}, {1.94, B}, {2.01, B}},
        {"#37474F", "#ECEFF1", {8.35, N}, {6.88, N}, {7.12, N}},
        {"#26C6DA", "#004D40", {4.76, N}, {1.47, B}, {1.52, B}},
        {"#FFD54F", "#BF360C", {3.97, N}, {1.01, B}, {1.04, B}},
        {"#212121", "#B0BEC5", {8.45, N}, {11.48, N}, {11.88, N}},
        {"#FF7043", "white", {2.74, B}, {1.96, B}, {2.02, B}},
    };
    // clang-format on
    static_assert(std::size(rows) == kColourStyles.size());
    const Rgb gold = rgb(overtime_color(1));  // the first second of overtime, and of the stopwatch
    const Rgb green = rgb(overtime_color(2));
    for (std::size_t i = 0; i < kColourStyles.size(); ++i) {
        const Row& row = rows[i];
        SCOPED_TRACE("style " + std::to_string(i + 1));
        ASSERT_EQ(std::string_view(kColourStyles[i].bg), row.bg);
        ASSERT_EQ(std::string_view(kColourStyles[i].fg), row.fg);
        const Rgb bg = rgb(row.bg);
        const struct {
            const char* mode;
            Rgb text;
            Expected expected;
        } modes[] = {{"countdown", rgb(row.fg), row.countdown},
                     {"counting up, odd", gold, row.gold},
                     {"counting up, even", green, row.green}};
        for (const auto& m : modes) {
            EXPECT_NEAR(contrast_ratio(m.text, bg), m.expected.ratio, 0.005) << m.mode;
            EXPECT_EQ(digit_outline(m.text, bg), m.expected.outline) << m.mode;
        }
    }
}

// The outline draws the shape of digits whose fill barely shows: gold and
// green on the three yellow styles among them.
TEST(DigitContrast, FaintDigitsGetAnOutlineThickEnoughToCarryTheirShape) {
    struct Case {
        const char *text, *bg;
        double share;
    };
    const Case cases[] = {
        {"#FFD700", "#F1C40F", kThickOutlineShare},  // gold, 1.18:1
        {"#FFD700", "#FFD54F", kThickOutlineShare},  // 1.01:1
        {"#FFD700", "#F39C12", kThickOutlineShare},  // 1.56:1
        {"#39FF14", "#F1C40F", kThickOutlineShare},  // green, 1.23:1
        {"#FFD700", "#27AE60", kThinOutlineShare},   // 2.05:1: the fill shows
        {"#FFFFFF", "#E67E22", kThinOutlineShare},   // 2.85:1
        {"#FFFFFF", "#2C3E50", 0},                   // 10.98:1
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(digit_outline_share(rgb(c.text), rgb(c.bg)), c.share) << c.text << " on " << c.bg;
    // Against an outline of black or white the faintest digits of any style
    // stand out (what makes their shape legible).
    for (const ColourStyle& style : kColourStyles)
        for (const std::int64_t second : {1, 2}) {
            const Rgb text = rgb(overtime_color(second));
            const Rgb edge = digit_outline(text, rgb(style.bg)) == DigitOutline::White ? rgb("white") : rgb("black");
            if (digit_outline_share(text, rgb(style.bg)) == kThickOutlineShare) {
                EXPECT_GE(contrast_ratio(edge, rgb(style.bg)), 4.5) << style.bg;
            }
        }
}

// A focus marker stands out from the window's background by 3:1 in every
// style: in the style's text colour where that does, else in black or white.
TEST(DigitContrast, FocusMarkerStandsOutInEveryStyle) {
    for (const ColourStyle& style : kColourStyles) {
        const Rgb marker = focus_marker_colour(rgb(style.fg), rgb(style.bg));
        EXPECT_GE(contrast_ratio(marker, rgb(style.bg)), 3.0) << style.bg << " " << style.fg;
        if (contrast_ratio(rgb(style.fg), rgb(style.bg)) >= 3.0) {
            EXPECT_EQ(marker, rgb(style.fg)) << style.bg;
        }
    }
    EXPECT_EQ(focus_marker_colour(rgb("white"), rgb("#2ECC71")), rgb("black"));  // 2.10:1
    EXPECT_EQ(focus_marker_colour(rgb("#1ABC9C"), rgb("#1ABC9C")), rgb("black"));
    EXPECT_EQ(focus_marker_colour(rgb("#000080"), rgb("#000000")), rgb("white"));
}

TEST(DigitContrast, ThreeToOneIsEnoughAndTheOutlineStandsOutFromTheDigits) {
    struct Case {
        const char *text, *bg;
        DigitOutline outline;
    };
    const Case cases[] = {
        {"#949494", "#FFFFFF", N},  // 3.03:1
        {"#959595", "#FFFFFF", B},  // 2.995:1
        {"#004D40", "#212121", W},  // dark text on a dark ground
        {"#000080", "#000000", W},  // navy on black
        {"#767676", "#767676", B},  // mid grey: black 4.62, white 4.54
        {"#757575", "#757575", W},  // black 4.56, white 4.61
    };
    for (const Case& c : cases)
        EXPECT_EQ(digit_outline(rgb(c.text), rgb(c.bg)), c.outline) << c.text << " on " << c.bg;
    EXPECT_DOUBLE_EQ(contrast_ratio(rgb("black"), rgb("white")), 21.0);
    EXPECT_DOUBLE_EQ(contrast_ratio(rgb("#123456"), rgb("#123456")), 1.0);
}

// The luminance follows the sRGB curve for every channel value (the program
// works it out without the math library).
TEST(DigitContrast, LuminanceIsTheSrgbCurveForEveryChannelValue) {
    for (int c = 0; c <= 255; ++c) {
        const double v = c / 255.0;
        const double expected = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        ASSERT_NEAR(relative_luminance({c, c, c}), expected, 1e-12) << c;
        ASSERT_NEAR(relative_luminance({c, 0, 0}), 0.2126 * expected, 1e-12) << c;
    }
}

}  // namespace
}  // namespace zelkora
