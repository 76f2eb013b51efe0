#pragma once

#include <array>

namespace zelkora {

struct ColourStyle {
    const char* bg;
    const char* fg;
    const char* alert_fg;  // kept and saved; nothing draws with it
};

// The 24 colour styles that the style button picks from. "#34495E" appears
// twice on purpose, with two text colours.
// clang-format off
inline constexpr std::array<ColourStyle, 24> kColourStyles{{
    {"#2C3E50", "white", "yellow"},
    {"#34495E", "yellow", "red"},
    {"#16A085", "white", "orange"},
    {"#27AE60", "black", "red"},
    {"#2980B9", "white", "red"},
    {"#8E44AD", "white", "yellow"},
    {"#F39C12", "black", "black"},
    {"#D35400", "white", "black"},
    {"#C0392B", "white", "yellow"},
    {"#E74C3C", "white", "black"},
    {"#ECF0F1", "black", "red"},
    {"#95A5A6", "black", "red"},
    {"#1ABC9C", "black", "red"},
    {"#F1C40F", "black", "darkred"},
    {"#E67E22", "white", "darkred"},
    {"#9B59B6", "white", "yellow"},
    {"#34495E", "#ECF0F1", "#E74C3C"},
    {"#2ECC71", "white", "#E74C3C"},
    {"#FF6F61", "white", "#34495E"},
    {"#37474F", "#ECEFF1", "#FF5252"},
    {"#26C6DA", "#004D40", "#FFAB00"},
    {"#FFD54F", "#BF360C", "#263238"},
    {"#212121", "#B0BEC5", "#FF5252"},
    {"#FF7043", "white", "black"},
}};
// clang-format on

}  // namespace zelkora
