#include "desktop/window_cover.h"

#include <gtest/gtest.h>

namespace zelkora::desktop {
namespace {

TEST(CoveredBy, OnlyWhenTheWindowsAboveHideEveryPixel) {
    const QRect window(100, 100, 380, 150);
    const struct {
        const char* name;
        std::vector<QRect> above;
        bool covered;
    } cases[] = {
        {"nothing above", {}, false},
        {"one larger window", {QRect(0, 0, 1920, 1080)}, true},
        {"exactly its size", {window}, true},
        {"one pixel column left", {QRect(100, 100, 379, 150)}, false},
        {"two halves", {QRect(100, 100, 190, 150), QRect(290, 100, 190, 150)}, true},
        {"two halves with a gap", {QRect(100, 100, 190, 150), QRect(291, 100, 189, 150)}, false},
        {"beside it", {QRect(480, 100, 300, 150)}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(covered_by(window, c.above), c.covered) << c.name;
    EXPECT_FALSE(covered_by(QRect(), {QRect(0, 0, 10, 10)}));  // no window: nothing to hide
}

}  // namespace
}  // namespace zelkora::desktop
