#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QImage>

#include "support/app_fixture.h"
#include "timer/time_format.h"

namespace zelkora {
namespace {

using testing::AppHarness;

// The clock label shows the wall clock's time of day, 24-hour, and follows it
// once a second on the tick clock, whether the timer runs or not; while hidden
// it keeps its last text.
TEST(AppClockLabel, ShowsTheTimeOfDayAndRefreshesItOnceASecond) {
    AppHarness h;
    h.clock_refresh = true;
    h.now = QDateTime(QDate(2026, 3, 14), QTime(13, 59, 58));
    auto& app = h.start();
    QLabel* label = h.window->current_time_label;
    const auto shown = [label] { return label->text().toStdString(); };
    EXPECT_EQ(shown(), "13:59:58");
    EXPECT_TRUE(label->isHidden());

    struct Step {
        const char* action;  // before the second passes: "", "show", "pause"
        const char* shown;   // the label's text after it
    };
    const Step steps[] = {
        {"", "13:59:58"},  // hidden: not refreshed
        {"show", "14:00:00"},
        {"", "14:00:01"},
        {"pause", "14:00:02"},
        {"", "14:00:03"},
    };
    for (const Step& s : steps) {
        const std::string action = s.action;
        if (action == "show") app.toggle_current_time();
        if (action == "pause") app.toggle_pause();
        const std::string before = shown();
        h.now = h.now.addSecs(1);
        h.clock.advance(999);
        EXPECT_EQ(shown(), before) << s.shown << ": refreshed early";
        h.clock.advance(1);
        EXPECT_EQ(shown(), s.shown);
    }
    EXPECT_FALSE(label->isHidden());
    EXPECT_EQ(h.clock.pending(), 1u);  // one refresh armed, the paused engine's tick ran out
}

}  // namespace
}  // namespace zelkora

namespace zelkora {
namespace {

// Rows of a label's picture that hold anything but its background.
std::vector<int> inked_rows(QLabel* label) {
    const QImage image = label->grab().toImage();
    const QRgb background = label->palette().color(QPalette::Window).rgb();
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                rows.push_back(y);
                break;
            }
    return rows;
}

// With the clock shown, the time display, the clock label and the button bar
// share the height, and both labels draw their digits whole: nothing is cut
// at the top or the bottom of either, in the minutes and the hours form, and
// the digits are no smaller than that needs.
TEST(AppClockLabel, BothLabelsDrawTheirDigitsWholeWithTheClockShown) {
    struct Case {
        const char* preset;  // or "" for 380 x 150
        std::int64_t countdown;
    };
    for (const Case c : {Case{"", 1200}, Case{"", 6000}, Case{"small", 1200}, Case{"medium", 1200},
                         Case{"normal", 1200}, Case{"normal", 6000}}) {
        SCOPED_TRACE(std::string(*c.preset ? c.preset : "380x150") + " " + std::to_string(c.countdown));
        testing::AppHarness h;
        auto& app = h.start();
        h.window->show();
        if (*c.preset)
            app.set_window_size(QString::fromLatin1(c.preset));
        else
            h.window->resize(380, 150);
        if (!app.show_current_time) app.toggle_current_time();
        app.quick_timer(c.countdown);
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        for (QLabel* label : {h.window->time_label, h.window->current_time_label}) {
            const std::vector<int> rows = inked_rows(label);
            ASSERT_FALSE(rows.empty()) << label->text().toStdString();
            EXPECT_GT(rows.front(), 0) << label->text().toStdString() << " cut at the top, font "
                                       << label->font().pointSize() << " in " << label->height() << " px";
            EXPECT_LT(rows.back(), label->height() - 1)
                << label->text().toStdString() << " cut at the bottom, font " << label->font().pointSize()
                << " in " << label->height() << " px";
            // Not made small for safety's sake: the size the width gives, or
            // digits at least 2/5 of their box high (a 9 px box keeps two
            // pixels free on each side, for an outline and a clear edge).
            const int by_width = time_font_size(h.window->width(), app.has_hours);
            if (label->font().pointSize() !=
                (label == h.window->time_label ? by_width : clock_font_size(by_width))) {
                EXPECT_GE((rows.back() - rows.front() + 1) * 5, label->height() * 2)
                    << label->text().toStdString();
            }
        }
    }
}

}  // namespace
}  // namespace zelkora
