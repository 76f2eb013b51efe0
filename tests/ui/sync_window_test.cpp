/*
 * Checks the synchronised countdown window and the about text. SyncWindow asks the function it was
 * built with for seconds on each refresh, shows them in sync_time_text's form and re-arms a
 * single-shot timer. Right presses go to on_context_menu.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QTest>

#include "ui/about.h"
#include "ui/sync_window.h"

namespace zelkora::ui {
namespace {

TEST(SyncWindow, CountdownFormAlsoInOvertime) {
    struct Case {
        std::int64_t seconds;
        const char* text;
    };
    // Under 3600 s the form is mm:ss; from 3600 s hours lead, growing past two digits, so 360000 s
    // reads 100:00:00.
    for (const Case c : {Case{0, "00:00"}, Case{59, "00:59"}, Case{65, "01:05"}, Case{3599, "59:59"},
                         Case{3605, "01:00:05"}, Case{3725, "01:02:05"}, Case{360000, "100:00:00"}})
        EXPECT_EQ(sync_time_text(c.seconds), c.text) << c.seconds;
}

TEST(SyncWindow, LooksAsDesignedAndRefreshesEvery100msPrecisely) {
    std::int64_t seconds = 65;
    // The lambda captures seconds by reference, so a later change shows at the next refresh.
    SyncWindow w([&] { return seconds; });
    EXPECT_EQ(w.windowTitle(), QStringLiteral("同步计时"));
    EXPECT_EQ(w.size(), QSize(320, 120));
    EXPECT_TRUE(w.testAttribute(Qt::WA_DeleteOnClose));
    EXPECT_FALSE(w.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w.palette().color(QPalette::Window).name(), "#f0f4f8");
    EXPECT_EQ(w.label()->font().family(), "Arial Rounded MT Bold");
    EXPECT_EQ(w.label()->font().pointSize(), 50);
    EXPECT_TRUE(w.label()->font().bold());
    EXPECT_TRUE(w.label()->styleSheet().contains("#34495e"));
    EXPECT_EQ(w.label()->text(), "");
    EXPECT_FALSE(w.refresh_timer().isActive());

    // The label stays empty until the first refresh, which also arms the 100 ms single-shot
    // precise timer.
    w.refresh();
    EXPECT_EQ(w.label()->text(), "01:05");
    EXPECT_TRUE(w.refresh_timer().isActive());
    EXPECT_TRUE(w.refresh_timer().isSingleShot());
    EXPECT_EQ(w.refresh_timer().interval(), 100);
    EXPECT_EQ(w.refresh_timer().timerType(), Qt::PreciseTimer);
    seconds = 3605;
    w.refresh();
    EXPECT_EQ(w.label()->text(), "01:00:05");
}

TEST(SyncWindow, RightPressAnywhereAsksForTheMenuAtThePointer) {
    SyncWindow w([] { return std::int64_t{0}; });
    std::vector<QPoint> asked;
    w.on_context_menu = [&](QPoint global) { asked.push_back(global); };
    w.show();
    // A press on the child label still reaches the callback, with its point mapped to global
    // coordinates. A left press asks for nothing.
    QTest::mousePress(w.label(), Qt::RightButton, {}, QPoint(10, 10));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], w.label()->mapToGlobal(QPoint(10, 10)));
    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(asked.size(), 1u);
}

TEST(AboutBox, VersionLineThenThreeCreditLinesEndingWithTheYear) {
    // The year argument fills the last line.
    const QStringList lines = about_text(2031).split('\n');
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("当前版本：1.31"));
    EXPECT_EQ(lines[3], QStringLiteral("© 2031 Zelkora"));
}

}  // namespace
}  // namespace zelkora::ui
