#pragma once

#include <functional>

#include "timer/colour_styles.h"

namespace zelkora::ui {

// The style table is GUI-free data (the display's contrast rule is tested
// against it without widgets).
using ::zelkora::ColourStyle;
using ::zelkora::kColourStyles;

// Returns a number in [0, bound), uniformly.
using RandomBelow = std::function<int(int bound)>;

// The process-wide uniform source.
RandomBelow default_random_below();

// One style, every row equally likely; repeats are allowed.
const ColourStyle& pick_style(const RandomBelow& random_below);

}  // namespace zelkora::ui
