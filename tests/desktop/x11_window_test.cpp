#include "desktop/x11_window.h"

#include <gtest/gtest.h>

namespace zelkora::desktop {
namespace {

TEST(WmStateHeld, OnlyANormalOrIconicStateIsHeld) {
    const struct {
        const char* name;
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

}  // namespace
}  // namespace zelkora::desktop
