/*
 * Checks two X11 window helpers: whether a WM_STATE reading shows the window manager still holds
 * the window, and which window types a floating window should carry.
 */
#include "desktop/x11_window.h"

#include <gtest/gtest.h>

namespace zelkora::desktop {
namespace {

TEST(WmStateHeld, OnlyANormalOrIconicStateIsHeld) {
    const struct {
        const char* name;
        // Going by the case names, a reading holds format, item count and state; only format 32, a
        // non-empty value and a state of 1 or 3 count as held.
        WmStateReading reading;
        bool held;
    } cases[] = {
        {"absent", {0, 0, 0}, false},
        {"withdrawn", {32, 2, 0}, false},
        {"normal", {32, 2, 1}, true},
        {"iconic", {32, 2, 3}, true},
        {"empty value", {32, 0, 1}, false},
        {"wrong format", {8, 2, 1}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(wm_state_held(c.reading), c.held) << c.name;
}

TEST(FloatingWindowTypes, NormalFirstThenUtilityThenTheRest) {
    constexpr std::uint32_t normal = 10, utility = 11, kde_override = 12;
    const struct {
        const char* name;
        std::vector<std::uint32_t> had, wanted;
    } cases[] = {
        {"none (a framed window)", {}, {normal, utility}},
        {"frameless: the toolkit's override, then normal", {kde_override, normal}, {normal, utility, kde_override}},
        {"already so", {normal, utility, kde_override}, {normal, utility, kde_override}},
        {"utility alone", {utility}, {normal, utility}},
    };
    // normal goes first and utility second, any other types follow in their order, and types
    // already present are not repeated.
    for (const auto& c : cases) EXPECT_EQ(floating_window_types(c.had, normal, utility), c.wanted) << c.name;
}

}  // namespace
}  // namespace zelkora::desktop
