// Where the main window goes on the desktop's monitors: presets, the start-up
// check, bringing it back when a monitor goes, and the frame kept inside.

#include <gtest/gtest.h>

#include <ostream>

#include "ui/window_rules.h"

// Google Test finds PrintTo through argument-dependent lookup, so these overloads sit in the
// namespace that holds QRect and QPoint. A failed comparison then prints "x,y WxH" or "x,y"
// instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QRect& r, std::ostream* os) {
    *os << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
}
inline void PrintTo(const QPoint& p, std::ostream* os) { *os << p.x() << "," << p.y(); }
QT_END_NAMESPACE

namespace zelkora::ui {
namespace {

// A monitor without panels, and one with a 28 px dock along its bottom.
Monitor bare(int x, int y, int w, int h) { return {QRect(x, y, w, h), QRect(x, y, w, h)}; }
// Only the available area loses the 28 px and the full geometry stays whole, so a case can tell a
// clamp to the available area from a clamp to the monitor itself.
Monitor docked(int x, int y, int w, int h) { return {QRect(x, y, w, h), QRect(x, y, w, h - 28)}; }

// The trailing number is the index of the primary monitor in the list, as the "primary right"
// cases show by centring on the second entry.
const Monitors kSingle{{bare(0, 0, 1920, 1080)}, 0};
const Monitors kSingleDocked{{docked(0, 0, 1920, 1080)}, 0};
const Monitors kPrimaryLeft{{bare(0, 0, 1920, 1080), bare(1920, 0, 1920, 1080)}, 0};
const Monitors kPrimaryRight{{bare(0, 0, 1920, 1080), bare(1920, 0, 1920, 1080)}, 1};
const Monitors kNegativeLeft{{bare(0, 0, 1920, 1080), bare(-1920, 0, 1920, 1080)}, 0};
const Monitors kAbove{{bare(0, 0, 1920, 1080), bare(0, -1080, 1920, 1080)}, 0};
// A smaller monitor on the right, with a dock: its bottom-right has no screen.
const Monitors kUnequal{{bare(0, 0, 1920, 1080), docked(1920, 0, 1280, 1024)}, 0};
const Monitors kShrunk{{bare(0, 0, 1024, 768)}, 0};
const Monitors kNone{};

// monitors refers to one of the namespace-scope constants above, which outlive every case; saved
// holds the stored position and size, and opened the rectangle expected back.
struct StartCase {
    const char* what;
    const Monitors& monitors;
    QRect saved;
    QRect opened;
};

// A 380 x 150 window on the 1920 x 1080 primary centres at x = (1920 - 380) / 2 = 770 and y =
// (1080 - 150) / 2 = 465. A window one pixel past a single edge (1541 + 380 = 1921) has only that
// coordinate recentred, while the case in the hole of kUnequal gets both. Sizes are cut to the
// available area (1080 - 28 = 1052) and raised to at least 30 x 20.
TEST(StartupGeometry, KeptOnAnyMonitorElseCentredOnThePrimaryClamped) {
    const StartCase cases[] = {
        // One screen: each coordinate on its own, edges included.
        {"right edge on the screen's", kSingle, {1540, 465, 380, 150}, {1540, 465, 380, 150}},
        {"one past the right edge", kSingle, {1541, 465, 380, 150}, {770, 465, 380, 150}},
        {"left edge", kSingle, {0, 100, 380, 150}, {0, 100, 380, 150}},
        {"one left of it", kSingle, {-1, 100, 380, 150}, {770, 100, 380, 150}},
        {"bottom edge", kSingle, {100, 930, 380, 150}, {100, 930, 380, 150}},
        {"one below it", kSingle, {100, 931, 380, 150}, {100, 465, 380, 150}},
        {"wider than the screen", kSingle, {0, 465, 2000, 150}, {0, 465, 1920, 150}},
        {"far off", kSingle, {-2000000000, 2000000000, 380, 150}, {770, 465, 380, 150}},
        {"huge: clamped to the available area", kSingleDocked, {0, 0, 5000, 3000}, {0, 0, 1920, 1052}},
        {"one pixel: the minimum", kSingle, {100, 100, 1, 1}, {100, 100, 30, 20}},
        // Two side by side.
        {"on the right monitor", kPrimaryLeft, {2500, 300, 380, 150}, {2500, 300, 380, 150}},
        {"across both", kPrimaryLeft, {1800, 300, 380, 150}, {1800, 300, 380, 150}},
        {"beyond the right one", kPrimaryLeft, {3700, 300, 380, 150}, {770, 300, 380, 150}},
        {"primary right: kept there", kPrimaryRight, {2500, 300, 380, 150}, {2500, 300, 380, 150}},
        {"primary right: centred on it", kPrimaryRight, {5000, 300, 380, 150}, {2690, 300, 380, 150}},
        {"negative origin: kept", kNegativeLeft, {-1000, 200, 380, 150}, {-1000, 200, 380, 150}},
        {"negative origin: off it", kNegativeLeft, {-2000, 200, 380, 150}, {770, 200, 380, 150}},
        {"monitor above: kept", kAbove, {100, -500, 380, 150}, {100, -500, 380, 150}},
        {"into the hole of unequal monitors", kUnequal, {2000, 950, 380, 150}, {770, 465, 380, 150}},
        {"clamped to its own monitor's area", kUnequal, {1920, 0, 1280, 1024}, {1920, 0, 1280, 996}},
        {"no monitor: only the minimum", kNone, {-50, -50, 1, 1}, {-50, -50, 30, 20}},
    };
    for (const StartCase& c : cases)
        EXPECT_EQ(startup_geometry(c.saved.topLeft(), c.saved.size(), c.monitors), c.opened) << c.what;
}

// On the 1024 x 768 screen a box at x = 1014 shows 10 px, under the 30 needed, so it is recentred
// at (1024 - 100) / 2 = 462. At y = 749 only 19 of the 20 px show, so y becomes (768 - 33) / 2 =
// 367. An empty result means no move.
TEST(BroughtBack, OnlyWhenLessThanTheMinimumStaysVisible) {
    struct Case {
        const char* what;
        const Monitors& monitors;
        QRect window;
        std::optional<QRect> back;
    } const cases[] = {
        {"its monitor went", kSingle, {2500, 300, 380, 150}, QRect(770, 300, 380, 150)},
        {"10 px left on a shrunk screen", kShrunk, {1014, 300, 100, 33}, QRect(462, 300, 100, 33)},
        {"30 x 20 still seen", kShrunk, {994, 748, 100, 33}, std::nullopt},
        {"29 px seen", kShrunk, {995, 300, 100, 33}, QRect(462, 300, 100, 33)},
        {"19 px seen", kShrunk, {100, 749, 100, 33}, QRect(100, 367, 100, 33)},
        {"too big now: size fitted", kShrunk, {1000, 0, 1900, 1000}, QRect(0, 0, 1024, 768)},
        {"on the remaining monitor", kPrimaryRight, {100, 100, 380, 150}, std::nullopt},
        {"no monitor at all", kNone, {5000, 5000, 380, 150}, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(brought_back(c.window, c.monitors), c.back) << c.what;
}

// The frame is pushed back by its overhang: x = 1920 - 382 = 1538 and y = 1080 - 175 = 905, or
// 1052 - 175 = 877 above the dock. A frame larger than the area keeps its top-left on the area's
// corner.
TEST(FrameInside, ShiftedOffTheEdgesItWouldCross) {
    struct Case {
        const char* what;
        const Monitors& monitors;
        QRect frame;
        QPoint corner;
    } const cases[] = {
        {"bottom-right corner", kSingle, {1540, 930, 382, 175}, {1538, 905}},
        {"above a dock", kSingleDocked, {1540, 930, 382, 175}, {1538, 877}},
        {"inside already", kSingle, {100, 100, 382, 175}, {100, 100}},
        {"right monitor's right edge", kPrimaryLeft, {3700, 100, 382, 175}, {3458, 100}},
        {"negative origin, top edge", kAbove, {10, -1090, 382, 175}, {10, -1080}},
        {"larger than the area: top-left kept on it", kShrunk, {-5, -5, 1100, 800}, {0, 0}},
        {"no monitor", kNone, {5, 6, 10, 10}, {5, 6}},
    };
    for (const auto& c : cases) EXPECT_EQ(frame_inside(c.frame, c.monitors), c.corner) << c.what;
}

// A window spanning 1700..2080 has its top-right corner on the right monitor, so "small" lands at
// 1920 + 1440 = 3360. Its centre at 1890 is on the left monitor, so "normal" lands at 727.
TEST(Presets, ActOnTheMonitorHoldingTheWindow) {
    struct Case {
        const char* what;
        const Monitors& monitors;
        const char* preset;
        QRect window;
        QPoint corner;
    } const cases[] = {
        {"small on the right monitor", kPrimaryLeft, "small", {2500, 300, 380, 150}, {3360, 0}},
        {"medium on the right monitor", kPrimaryLeft, "medium", {2500, 300, 380, 150}, {3360, 0}},
        {"normal on the right monitor", kPrimaryLeft, "normal", {2500, 300, 380, 150}, {2647, 390}},
        {"small by the top-right corner", kPrimaryLeft, "small", {1700, 300, 380, 150}, {3360, 0}},
        {"normal by the centre", kPrimaryLeft, "normal", {1700, 300, 380, 150}, {727, 390}},
        {"small left of the origin", kNegativeLeft, "small", {-1000, 300, 380, 150}, {-480, 0}},
        {"small on the monitor above", kAbove, "small", {100, -500, 380, 150}, {1440, -1080}},
        {"normal off every monitor: the nearest", kPrimaryLeft, "normal", {5000, 300, 380, 150}, {2647, 390}},
    };
    for (const auto& c : cases) {
        const Monitor* monitor = preset_monitor(c.monitors, c.preset, c.window);
        ASSERT_NE(monitor, nullptr) << c.what;
        // The chosen monitor's geometry rectangle is passed, so corners come out in desktop
        // coordinates, e.g. -1920 + 1440 = -480.
        EXPECT_EQ(preset_geometry(c.preset, monitor->geometry)->rect->topLeft(), c.corner) << c.what;
    }
    // With no monitors no monitor is returned, which is why the loop asserts non-null before
    // dereferencing.
    EXPECT_EQ(preset_monitor(kNone, "small", {0, 0, 10, 10}), nullptr);
}

}  // namespace
}  // namespace zelkora::ui
