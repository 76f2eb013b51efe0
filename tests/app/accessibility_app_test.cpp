// The timer window with the keyboard alone and with a screen reader: Tab
// stops and their marker, keys that press, the context menu by key, and what
// is said of each change of state.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QRegularExpression>
#include <QTest>

#include <functional>

#include "tests/ui/schedule_test_support.h"
#include "timer/colour_styles.h"
#include "timer/digit_contrast.h"
#include "ui/announcer.h"
#include "ui/focus_marker.h"
#include "ui/key_dispatcher.h"
#include "ui/settings_window.h"

namespace zelkora {
namespace {

using testing::AppHarness;
using testing::entry;

void settle() {
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Shown and made the active window, as a window manager does.
void activate(QWidget* window) {
    window->show();
    QApplication::setActiveWindow(window);
    settle();
}

// Tab (or Shift+Tab) where the focus is; the widget that has it then.
QWidget* tab(bool back = false) {
    QWidget* at = QApplication::focusWidget();
    if (back)
        QTest::keyClick(at, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(at, Qt::Key_Tab);
    return QApplication::focusWidget();
}

struct Bar : ::testing::Test {
    AppHarness h;
    TransparentTimerApp* app = nullptr;
    ui::MainWindow* w = nullptr;
    void SetUp() override {
        app = &h.start();
        w = h.window.get();
        activate(w);
    }
    std::vector<QWidget*> buttons() const {
        return {w->settings_button,    w->pause_button,       w->reset_button, w->small_size_button,
                w->medium_size_button, w->opacity_button,     w->style_button, w->toggle_time_button,
                w->deadline_button,    w->open_url_button};
    }
};

TEST_F(Bar, TabGoesFromTheTimeDisplayAlongTheBarAndRoundAgain) {
    // Activated, the window gives the focus to its first Tab stop.
    EXPECT_EQ(QApplication::focusWidget(), w->time_label);
    for (QWidget* button : buttons()) EXPECT_EQ(tab(), button) << button->accessibleName().toStdString();
    EXPECT_EQ(tab(), w->time_label);
    EXPECT_EQ(tab(true), w->open_url_button);
    // The warning glyph, when shown, is the bar's last stop.
    w->show_error_label();
    EXPECT_EQ(tab(), w->error_label);
    EXPECT_EQ(tab(), w->time_label);
}

TEST_F(Bar, SpaceEnterAndReturnPressTheFocusedButton) {
    int steps = 0;
    for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        w->opacity_button->setFocus(Qt::TabFocusReason);
        const int before = app->current_opacity_index;
        QTest::keyClick(w->opacity_button, key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        EXPECT_EQ(app->current_opacity_index, (before + 1) % 4) << key;
        ++steps;
    }
    EXPECT_EQ(steps, 3);
    // On the time display Enter does what a double click does there.
    w->time_label->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->time_label, Qt::Key_Return);
    settle();
    EXPECT_TRUE(app->titlebar_visible);
    // And on the warning glyph it explains itself as a click does.
    int explained = 0;
    w->on_error_label_click = [&] { ++explained; };
    w->show_error_label();
    w->error_label->setFocus(Qt::TabFocusReason);
    QTest::keyClick(w->error_label, Qt::Key_Space);
    settle();
    EXPECT_EQ(explained, 1);
}

// The pixels of `image` that have the colour `c`.
int pixels_of(const QImage& image, QColor c) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += image.pixelColor(x, y) == c;
    return n;
}

// The marker shows only once the keyboard moved the focus: an activated window
// (whose first stop takes the focus) and a click look as they always did.
// Then it stands out from the background in every style.
TEST_F(Bar, TheFocusMarkerShowsWhenTheKeyboardMovedTheFocusInEveryStyle) {
    for (std::size_t i = 0; i < kColourStyles.size(); ++i) {
        SCOPED_TRACE("style " + std::to_string(i + 1));
        app->random_below = [i](int) { return static_cast<int>(i); };
        app->change_style();
        const QColor bg(QString::fromLatin1(kColourStyles[i].bg));
        const QColor marker = ui::focus_marker_colour(QColor(QString::fromLatin1(kColourStyles[i].fg)), bg);
        QWidget* bar = w->button_frame;
        w->setFocus(Qt::OtherFocusReason);  // none of the stops
        const QImage unfocused = bar->grab().toImage();
        w->pause_button->setFocus(Qt::ActiveWindowFocusReason);
        EXPECT_EQ(bar->grab().toImage(), unfocused);
        w->settings_button->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(tab(), w->pause_button);
        const QImage focused = bar->grab().toImage();
        // A ring around the pause button, in the room beside it.
        const QRect ring = w->pause_button->geometry().adjusted(-3, -3, 3, 3);
        const QImage around = focused.copy(ring);
        EXPECT_GT(pixels_of(around, marker) - pixels_of(unfocused.copy(ring), marker), 2 * ring.width());
        EXPECT_EQ(focused.copy(w->reset_button->geometry()), unfocused.copy(w->reset_button->geometry()));
        // A press of the pointer moves no focus here, but hides the marker.
        QTest::mousePress(w->time_label, Qt::LeftButton);
        QTest::mouseRelease(w->time_label, Qt::LeftButton);
        EXPECT_EQ(QApplication::focusWidget(), w->pause_button);
        EXPECT_EQ(bar->grab().toImage(), unfocused);
        EXPECT_GE(contrast_ratio(Rgb{marker.red(), marker.green(), marker.blue()},
                                 Rgb{bg.red(), bg.green(), bg.blue()}),
                  3.0);
    }
}

// ---- digits whole at every size

// Ink on an edge of the time display: a glyph cut by its box runs into it.
bool touches_an_edge(const QImage& image, QColor background) {
    for (int x = 0; x < image.width(); ++x)
        if (image.pixelColor(x, 0) != background || image.pixelColor(x, image.height() - 1) != background)
            return true;
    for (int y = 0; y < image.height(); ++y)
        if (image.pixelColor(0, y) != background || image.pixelColor(image.width() - 1, y) != background)
            return true;
    return false;
}

// At the small (100 x 33) and medium (200 x 60) sizes the display leaves the
// digits whole, their outline included, in every style and in both ways of
// counting (the fill colour differs: the style's text, or gold and green).
TEST_F(Bar, DigitsAreWholeAtTheSmallSizesInEveryStyleCountingDownAndUp) {
    for (const char* preset : {"small", "medium"}) {
        app->set_window_size(QString::fromLatin1(preset));
        settle();
        for (std::size_t i = 0; i < kColourStyles.size(); ++i) {
            app->random_below = [i](int) { return static_cast<int>(i); };
            app->change_style();
            const QColor bg(QString::fromLatin1(kColourStyles[i].bg));
            for (const bool up : {false, true}) {
                SCOPED_TRACE(std::string(preset) + " style " + std::to_string(i + 1) + (up ? " up" : " down"));
                if (up)
                    app->counting_down_timer();
                else
                    app->quick_timer(25 * 60);
                settle();
                const QImage image = w->time_label->grab().toImage();
                EXPECT_GT(image.height(), 10);
                EXPECT_FALSE(touches_an_edge(image, bg));
                int ink = 0;
                for (int y = 0; y < image.height(); ++y)
                    for (int x = 0; x < image.width(); ++x) ink += image.pixelColor(x, y) != bg;
                EXPECT_GT(ink, image.width() * image.height() / 10);  // digits of a readable size
            }
        }
    }
}

// ---- what a screen reader is told

struct Said : ::testing::Test {
    AppHarness h;
    testing::DialogLog log;
    TransparentTimerApp* app = nullptr;
    QStringList lines;
    void SetUp() override {
        h.wall_follows_clock = true;
        app = &testing::start_with_dialogs(h, log);
        activate(h.window.get());
        QObject::connect(app->announcer, &ui::Announcer::said, [this](const QString& text) { lines << text; });
    }
    // What was said while `action` ran and its event ended.
    QStringList during(const std::function<void()>& action) {
        const qsizetype before = lines.size();
        action();
        settle();
        return lines.mid(before);
    }
};

MATCHER_P(Matches, pattern, "") {
    return QRegularExpression(QString::fromUtf8(pattern)).match(arg).hasMatch();
}

TEST_F(Said, EachCommandThatChangesTheStateIsSaidOnce) {
    struct Case {
        const char* what;
        std::function<void()> action;
        const char* said;
    };
    const Case cases[] = {
        {"pause", [this] { app->toggle_pause(); }, "^已暂停 00:01$"},
        {"resume", [this] { app->toggle_pause(); }, "^继续计时 00:0[12]$"},
        {"quick countdown", [this] { app->quick_timer(300); }, "^倒计时 05:00$"},
        {"reset", [this] { app->reset_timer(); }, "^默认时间计时 05:00$"},
        {"stopwatch", [this] { app->counting_down_timer(); }, "^秒表计时 00:01$"},
        {"preset", [this] { app->set_window_size(QStringLiteral("medium")); }, "^中等窗口$"},
        {"key", [this] { QTest::keyClick(h.window.get(), Qt::Key_P, Qt::ControlModifier); }, "^已暂停"},
    };
    for (const Case& c : cases) {
        const QStringList said = during(c.action);
        ASSERT_EQ(said.size(), 1) << c.what << ": " << said.join('|').toStdString();
        EXPECT_THAT(said[0], Matches(c.said)) << c.what << ": " << said[0].toStdString();
    }
}

TEST_F(Said, TheZeroIsSaidOnceAndTheTicksSayNothing) {
    EXPECT_EQ(during([this] { app->quick_timer(3); }).size(), 1);
    EXPECT_TRUE(during([this] { h.seconds(2); }).isEmpty());  // 00:02, 00:01, 00:00
    const QStringList zero = during([this] { h.seconds(1); });
    ASSERT_EQ(zero.size(), 1) << zero.join('|').toStdString();
    EXPECT_EQ(zero[0], QString::fromUtf8("时间到"));
    EXPECT_TRUE(during([this] { h.seconds(10); }).isEmpty());  // overtime counts on
}

TEST_F(Said, ARunSaysItsEntryAtTheStartAndWhichEntryEndedAtEachZero) {
    // 10:00:00 now: "A" ends in two seconds, "B" follows for three.
    app->loaded_deadline_list = {entry("09:59:00", "10:00:02", "1'02\"", "A"),
                                 entry("10:00:02", "10:00:05", "0'03\"", "B")};
    const QStringList start = during([this] { app->start_deadline_timer(QStringLiteral("start")); });
    ASSERT_EQ(start.size(), 1) << start.join('|').toStdString();
    EXPECT_THAT(start[0], Matches("^计划计时：A 00:0[0-9]$"));
    QStringList all;
    for (int i = 0; i < 8; ++i) all += during([this] { h.seconds(1); });
    ASSERT_EQ(all.size(), 2) << all.join('|').toStdString();
    EXPECT_THAT(all[0], Matches("^时间到：A，下一项：B 00:0[0-9]$"));
    EXPECT_THAT(all[1], Matches("^时间到：B，计划计时已全部完成$"));
    EXPECT_EQ(log.boxes(), 0);
}

// ---- the context menu from the keyboard

TEST_F(Bar, MenuKeyAndShiftF10OpenTheContextMenuOnItsFirstEntry) {
    app->show_current_time_window();
    for (QWidget* window : {static_cast<QWidget*>(w), static_cast<QWidget*>(app->current_time_window.data())}) {
        activate(window);
        for (const QKeyCombination key : {QKeyCombination(Qt::Key_Menu), Qt::SHIFT | Qt::Key_F10}) {
            QWidget* at = QApplication::focusWidget() ? QApplication::focusWidget() : window;
            QTest::keyClick(at, key.key(), key.keyboardModifiers());
            ASSERT_TRUE(app->menu->isVisible()) << window->metaObject()->className();
            EXPECT_EQ(app->menu->activeAction(), app->menu->actions().first());
            app->menu->hide();
        }
    }
    // Elsewhere the keys are the fields' own (their edit menu).
    app->show_settings_window();
    EXPECT_EQ(app->keys->find(Qt::SHIFT | Qt::Key_F10, app->settings_window.data()), nullptr);
    EXPECT_EQ(app->keys->find(QKeyCombination(Qt::Key_Menu), app->settings_window.data()), nullptr);
}

// ---- the schedule window by keyboard

TEST_F(Bar, EnterEditsTheSelectedScheduleRowAndPressesAFocusedButton) {
    testing::DialogLog log;
    app->dialogs = log.dialogs();
    app->loaded_deadline_list = {entry("08:00:00", "09:00:00", "60'00\"", "a"),
                                 entry("09:00:00", "10:00:00", "60'00\"", "b")};
    app->show_deadline_window();
    activate(app->deadline_window);
    app->tree->setFocus(Qt::TabFocusReason);
    app->tree->selectRow(1);
    QTest::keyClick(app->tree, Qt::Key_Return);
    const auto editors = testing::open_editors(h);
    ASSERT_EQ(editors.size(), 1u);
    EXPECT_TRUE(editors[0]->editing());
    EXPECT_EQ(editors[0]->title_entry()->text(), QStringLiteral("b"));
    editors[0]->close();
    activate(app->deadline_window);
    app->deadline_window->export_button->setFocus(Qt::TabFocusReason);
    QTest::keyClick(app->deadline_window->export_button, Qt::Key_Return);
    EXPECT_EQ(log.save_calls, 1);
}

// ---- leaving the schedule window

TEST_F(Bar, ClosingTheScheduleWindowGivesTheKeyboardBackToTheTimerWindow) {
    app->show_deadline_window();
    activate(app->deadline_window);
    ASSERT_EQ(QApplication::activeWindow(), app->deadline_window);
    QTest::keyClick(app->tree, Qt::Key_Escape);
    settle();
    EXPECT_FALSE(app->deadline_window->isVisible());
    EXPECT_EQ(QApplication::activeWindow(), w);
}

}  // namespace
}  // namespace zelkora
