/*
 * Checks the tests behind hiding the window when it cannot be seen: covered_by asks whether a set
 * of rectangles hides every pixel of a window, and hidden_in_stack walks a stacking list, ours
 * first, and reports hidden when ours is not shown itself or when shown windows above cover all of
 * it.
 */
#include "desktop/window_cover.h"

#include <gtest/gtest.h>

namespace zelkora::desktop {
namespace {

TEST(CoveredBy, OnlyWhenTheWindowsAboveHideEveryPixel) {
    const QRect window(100, 100, 380, 150);
    // The window spans x 100 to 479; a width of 379 ends at 478 and leaves column 479 bare, the
    // halves 100–289 and 290–479 just meet, and a second half starting at 291 leaves column 290
    // bare.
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

TEST(HiddenInStack, OnlyWindowsOnTheScreenHideIt) {
    const QRect ours(100, 100, 380, 150);
    const QRect screen(0, 0, 1920, 1080);
    // As the case names show, the first flag is whether a window is mapped and the second whether
    // it is more than input-only; only a window with both set can cover ours.
    const StackedWindow shown{true, true, ours};
    const struct {
        const char* name;
        std::vector<StackedWindow> stack;  // ours first, then those above it
        bool hidden;
    } cases[] = {
        {"nothing above", {shown}, false},
        {"a larger window above", {shown, {true, true, screen}}, true},
        {"an unmapped window above", {shown, {false, true, screen}}, false},
        {"an input-only window above", {shown, {true, false, screen}}, false},
        {"an unmapped one and a shown half", {shown, {false, true, screen}, {true, true, QRect(100, 100, 190, 150)}},
         false},
        {"ours unmapped", {{false, true, ours}}, true},
        {"ours input-only", {{true, false, ours}}, true},
        {"no stack at all", {}, false},
    };
    // An empty stack has no window of ours, so it is never hidden; ours being unmapped or
    // input-only counts as hidden with nothing above it.
    for (const auto& c : cases) EXPECT_EQ(hidden_in_stack(c.stack), c.hidden) << c.name;
}

}  // namespace
}  // namespace zelkora::desktop
