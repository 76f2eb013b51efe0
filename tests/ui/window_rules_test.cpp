/*
 * Checks the plain geometry rules behind the frameless main window and its styles: the edge band
 * under the pointer, the edges a system resize drags, how size and position follow the pointer,
 * the preset rectangles, the opacity cycle and the colour-style table. Every call takes plain
 * values, so no window is shown.
 */
#include <gtest/gtest.h>

#include <set>

#include "ui/styles.h"
#include "ui/window_rules.h"

namespace zelkora::ui {
namespace {

// Bands are 5 px deep: x ≤ 5 or x ≥ 200 - 5 = 195, y ≤ 5 or y ≥ 95. A corner lies in two bands,
// and edge_zone reports it as Horizontal.
TEST(EdgeZone, FivePixelsOnEverySideCornersCountAsLeftRight) {
    const QSize w(200, 100);
    struct Case {
        QPoint pos;
        EdgeZone zone;
    };
    for (const Case c : {
             Case{{5, 50}, EdgeZone::Horizontal},  // x = 5 is in
             Case{{6, 50}, EdgeZone::None},        // x = 6 is out
             Case{{0, 50}, EdgeZone::Horizontal},
             Case{{194, 50}, EdgeZone::None},  // right zone begins at W - 5
             Case{{195, 50}, EdgeZone::Horizontal}, Case{{100, 5}, EdgeZone::Vertical},
             Case{{100, 6}, EdgeZone::None}, Case{{100, 94}, EdgeZone::None},
             Case{{100, 95}, EdgeZone::Vertical}, Case{{2, 98}, EdgeZone::Horizontal},  // corner
             Case{{198, 1}, EdgeZone::Horizontal},                                      // corner
         })
        EXPECT_EQ(edge_zone(c.pos, w), c.zone) << c.pos.x() << "," << c.pos.y();
}

// Unlike edge_zone, a corner yields both edges, e.g. (2, 98) gives left and bottom.
TEST(EdgeZone, TheEdgesAWindowSystemResizeDrags) {
    const QSize w(200, 100);
    struct Case {
        QPoint pos;
        Qt::Edges edges;
    };
    for (const Case c : {
             Case{{5, 50}, Qt::LeftEdge},
             Case{{195, 50}, Qt::RightEdge},
             Case{{100, 5}, Qt::TopEdge},
             Case{{100, 95}, Qt::BottomEdge},
             Case{{2, 98}, Qt::LeftEdge | Qt::BottomEdge},
             Case{{198, 1}, Qt::RightEdge | Qt::TopEdge},
             Case{{6, 6}, Qt::Edges()},
         })
        EXPECT_EQ(resize_edges(c.pos, w), c.edges) << c.pos.x() << "," << c.pos.y();
}

// The delta is added and each dimension is floored on its own: 31 - 2 = 29 becomes 30 and 21 - 2 =
// 19 becomes 20.
TEST(ResizeArithmetic, FollowsThePointerAndStopsAtThirtyByTwenty) {
    EXPECT_EQ(resized({200, 100}, {15, -7}), QSize(215, 93));
    EXPECT_EQ(resized({200, 100}, {-30, 0}), QSize(170, 100));  // left edge dragged left: narrower
    EXPECT_EQ(resized({40, 30}, {-10, -10}), QSize(30, 20));    // exactly the limit
    EXPECT_EQ(resized({40, 30}, {-500, -500}), QSize(30, 20));
    EXPECT_EQ(resized({31, 21}, {-2, -2}), QSize(30, 20));
}

// Half the size is taken in whole pixels first: 101 / 2 = 50 gives 500 - 50 = 450, and 33 / 2 = 16
// gives 300 - 16 = 284.
TEST(MoveArithmetic, CentresTheWindowOnThePointerRoundingHalvesDown) {
    EXPECT_EQ(centred_on({500, 300}, {200, 60}), QPoint(400, 270));
    EXPECT_EQ(centred_on({500, 300}, {101, 33}), QPoint(450, 284));
}

TEST(Presets, GeometryFromTheScreenSize) {
    const QSize hd(1920, 1080);
    auto small = preset_geometry("small", hd);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->rect, QRect(1440, 0, 100, 33));
    EXPECT_FALSE(small->framed);
    EXPECT_FALSE(small->full_screen);
    EXPECT_FALSE(small->show_clock);

    auto medium = preset_geometry("medium", hd);
    EXPECT_EQ(medium->rect, QRect(1440, 0, 200, 60));
    EXPECT_FALSE(medium->framed);

    auto normal = preset_geometry("normal", hd);
    // "normal" is centred: (1920 - 466) / 2 = 727 and (1080 - 300) / 2 = 390.
    EXPECT_EQ(normal->rect, QRect(727, 390, 466, 300));
    EXPECT_TRUE(normal->framed);
    EXPECT_FALSE(normal->full_screen);
    EXPECT_TRUE(normal->show_clock);

    auto full = preset_geometry("full", hd);
    EXPECT_TRUE(full->framed);
    EXPECT_TRUE(full->full_screen);
    // "full" carries no rectangle, only the full-screen flag.
    EXPECT_FALSE(full->rect);

    // Real-valued divisions cut toward zero.
    EXPECT_EQ(preset_geometry("small", {1366, 768})->rect->topLeft(), QPoint(1024, 0));
    EXPECT_EQ(preset_geometry("normal", {1366, 768})->rect->topLeft(), QPoint(450, 234));
    EXPECT_EQ(preset_geometry("normal", {1365, 767})->rect->topLeft(), QPoint(449, 233));
    EXPECT_EQ(preset_geometry("normal", {400, 200})->rect->topLeft(), QPoint(-33, -50));

    // An unknown name gives no preset.
    EXPECT_FALSE(preset_geometry("huge", hd));
}

// Indices run 0 to 3 and wrap to 0 after 3.
TEST(OpacityCycle, StepsThroughFourLevels) {
    EXPECT_EQ(next_opacity_index(3), 0);  // also the start for a value that is no level
    EXPECT_EQ(next_opacity_index(0), 1);
    EXPECT_EQ(next_opacity_index(2), 3);
}

TEST(Styles, TwentyFourRowsWithTheDoubledBackground) {
    ASSERT_EQ(kColourStyles.size(), 24u);
    // Rows 2 and 17 (counted from 1) share a background, with different text.
    EXPECT_STREQ(kColourStyles[1].bg, "#34495E");
    EXPECT_STREQ(kColourStyles[16].bg, "#34495E");
    EXPECT_STRNE(kColourStyles[1].fg, kColourStyles[16].fg);
    // A set of backgrounds proves a single repeat: 24 rows, 23 distinct.
    std::set<std::string> backgrounds;
    for (const auto& s : kColourStyles) backgrounds.insert(s.bg);
    EXPECT_EQ(backgrounds.size(), 23u);
    // Row 8 is the fresh configuration's style.
    EXPECT_STREQ(kColourStyles[7].bg, "#D35400");
    EXPECT_STREQ(kColourStyles[7].fg, "white");
    EXPECT_STREQ(kColourStyles[7].alert_fg, "black");
    EXPECT_STREQ(kColourStyles[23].alert_fg, "black");
}

TEST(Styles, PickAsksTheSourceForOneOfTwentyFour) {
    int asked = 0;
    // pick_style asks its source for a number below 24 and returns that row, so 16 selects the
    // 17th.
    const auto& row = pick_style([&](int bound) {
        asked = bound;
        return 16;
    });
    EXPECT_EQ(asked, 24);
    EXPECT_STREQ(row.fg, "#ECF0F1");
    // The process-wide source stays in range.
    const auto source = default_random_below();
    for (int i = 0; i < 200; ++i) {
        const int r = source(24);
        EXPECT_GE(r, 0);
        EXPECT_LT(r, 24);
    }
}

}  // namespace
}  // namespace zelkora::ui
