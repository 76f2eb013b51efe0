/*
 * Drives the main timer window through AppHarness and checks the button bar, the size presets, the
 * title-bar toggle, edge-zone dragging, the opacity and style cycles, the clock and bar toggles,
 * and the warning glyph. Each test builds a fresh harness and calls start() to get the app,
 * sometimes after write_config seeds settings. It then acts either by calling app methods directly
 * or by sending mouse events to the window's widgets. Hooks and random_below are replaced before
 * acting, so opened windows, menu relabels and random picks are counted or fixed. Tests that rely
 * on resize events or screen positions show the window first.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLayout>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include "app/message_box_reader.h"
#include "support/app_fixture.h"
#include "ui/tooltip.h"

namespace zelkora {
namespace {

using testing::AppHarness;

// QColor::name() gives lowercase #rrggbb, so a setting stored as "#34495E" is compared here as
// "#34495e".
QString fg_of(QWidget* w) { return w->palette().color(QPalette::WindowText).name(); }
QString bg_of(QWidget* w) { return w->palette().color(QPalette::Window).name(); }
// The size of the screen the window is on, which ui::preset_geometry takes to place the presets.
QSize screen_of(ui::MainWindow* w) { return w->screen()->geometry().size(); }

// Runs pending zero-delay work (e.g. a double click's deferred action).
void settle() {
    // Three passes rather than one: work that one pass runs can post more zero-delay events, which
    // a single pass would leave queued.
    for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Each button's index in the bar layout is checked against its row, so this list is also the
// layout order. Inserting a button anywhere but the end shifts every later index. The error label
// is not in the list: it is checked separately as hidden.
TEST(ButtonBar, TenGlyphButtonsWithTheirTooltipsAndTheHiddenGlyph) {
    AppHarness h;
    h.start();
    auto* w = h.window.get();
    const std::vector<std::pair<QPushButton*, const char*>> expected{
        {w->settings_button, "Settings"},
        {w->pause_button, "Pause/Resume Timer"},
        {w->reset_button, "Reset Timer"},
        {w->small_size_button, "Set Small Window Size"},
        {w->medium_size_button, "Set Medium Window Size"},
        {w->opacity_button, "Change Window Opacity"},
        {w->style_button, "Change Window Style"},
        {w->toggle_time_button, "Toggle Current Time Display"},
        {w->deadline_button, "Open Deadline Settings"},
        {w->open_url_button, "Open Associated URL"},
    };
    auto* bar = w->button_frame->layout();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(bar->indexOf(expected[i].first), static_cast<int>(i));
        ASSERT_NE(ui::tooltip_of(expected[i].first), nullptr);
        EXPECT_EQ(ui::tooltip_of(expected[i].first)->text(), expected[i].second);
        EXPECT_TRUE(expected[i].first->isFlat());
        // These are the colours of the starting style; change_style repaints the buttons (see the
        // Styles test).
        EXPECT_EQ(expected[i].first->palette().color(QPalette::Button).name(), "#d35400");
        EXPECT_EQ(expected[i].first->palette().color(QPalette::ButtonText).name(), "#ffffff");
    }
    EXPECT_TRUE(w->error_label->isHidden());
    // The glyph already carries its tooltip and red text while hidden, so showing it later only
    // has to unhide it.
    EXPECT_EQ(ui::tooltip_of(w->error_label)->text(), QStringLiteral("提示音文件未找到"));
    EXPECT_EQ(fg_of(w->error_label), QColor("red").name());
}

// The buttons that open windows go through app.hooks, so the test counts calls instead of building
// windows. random_below returning 0 pins change_style to its first row, which the bg_color check
// below expects.
TEST(ButtonBar, ButtonsRunTheirOperations) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    int settings = 0, deadline = 0;
    app.hooks.show_settings_window = [&] { ++settings; };
    app.hooks.show_deadline_window = [&] { ++deadline; };
    app.random_below = [](int) { return 0; };

    w->settings_button->click();
    w->deadline_button->click();
    EXPECT_EQ(settings, 1);
    EXPECT_EQ(deadline, 1);
    w->open_url_button->click();
    // The URL button hands settings.url_to_open to the harness, which records it in opened_urls.
    EXPECT_EQ(h.opened_urls, std::vector<QString>{QString::fromStdString(app.settings.url_to_open)});
    w->opacity_button->click();
    EXPECT_EQ(app.current_opacity_index, 0);
    w->style_button->click();
    EXPECT_EQ(app.settings.bg_color, "#2C3E50");
    w->toggle_time_button->click();
    EXPECT_TRUE(app.show_current_time);
    w->pause_button->click();
    EXPECT_TRUE(app.engine.paused);
    w->small_size_button->click();
    // The small and medium presets give 100x33 and 200x60 pixels.
    EXPECT_EQ(w->size(), QSize(100, 33));
    w->medium_size_button->click();
    EXPECT_EQ(w->size(), QSize(200, 60));
}

// Geometry is compared with ui::preset_geometry for the live screen size rather than fixed
// numbers, so the test holds on any screen. Only the sizes and the small preset's x position are
// pinned.
TEST(SizePresets, SmallMediumNormalFullOnThisScreen) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    w->show();
    const QSize screen = screen_of(w);
    std::vector<std::pair<int, QString>> relabels;
    app.hooks.relabel_menu_entry = [&](int entry, const QString& label) {
        relabels.emplace_back(entry, label);
    };

    // Full screen keeps the frame: the frameless flag is cleared.
    app.set_window_size("full");
    EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen);
    EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);

    // "full" then "small": full screen ends, frameless, three quarters across.
    app.set_window_size("small");
    EXPECT_FALSE(w->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->isVisible());
    // pos() is the frame's corner, which is what the preset places.
    EXPECT_EQ(QRect(w->pos(), w->size()), *ui::preset_geometry("small", screen)->rect);
    EXPECT_EQ(w->size(), QSize(100, 33));
    // The small preset's x is the width times three quarters, truncated. For example, a 1920-wide
    // screen gives 1440.
    EXPECT_EQ(w->x(), static_cast<int>(screen.width() / 4.0 * 3));
    // resize_font ran: int(100 * 0.24), or less where the digits would not be
    // whole in the height the window leaves them (outline included).
    EXPECT_LE(app.font_size.pointSize(), 24);
    EXPECT_GE(app.font_size.pointSize(), 12);

    app.set_window_size("medium");
    EXPECT_EQ(QRect(w->pos(), w->size()), *ui::preset_geometry("medium", screen)->rect);
    EXPECT_LE(app.font_size.pointSize(), 48);  // int(200 * 0.24) at most
    EXPECT_GE(app.font_size.pointSize(), 30);

    // "normal" shows the clock label and relabels entry 20; again leaves it shown.
    EXPECT_FALSE(app.show_current_time);
    // The clock starts hidden, as the check above shows. "normal" forces it shown and relabels
    // entry 20. Calling it again keeps it shown and sends the same relabel a second time.
    app.set_window_size("normal");
    EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->size(), QSize(466, 300));
    EXPECT_EQ(w->pos(), ui::preset_geometry("normal", screen)->rect->topLeft());
    EXPECT_TRUE(app.show_current_time);
    EXPECT_FALSE(w->current_time_label->isHidden());
    app.set_window_size("normal");
    EXPECT_TRUE(app.show_current_time);
    EXPECT_FALSE(w->current_time_label->isHidden());
    using Relabel = std::pair<int, QString>;
    EXPECT_EQ(relabels, (std::vector<Relabel>{{20, QStringLiteral("隐藏当前时间")},
                                              {20, QStringLiteral("隐藏当前时间")}}));
    // The presets leave the title-bar flag alone.
    EXPECT_FALSE(app.titlebar_visible);
}

// The config sets the default size to 300x120 and the window is then resized to 250x100. Landing
// back on 300x120 shows that the toggle applies the configured size, not the current one.
TEST(TitleBar, DoubleClickOnTheTimeDisplayTogglesTheFrame) {
    AppHarness h;
    h.write_config(R"({"Window": {"width": 300, "height": 120, "x": 40, "y": 30}})");
    auto& app = h.start();
    auto* w = h.window.get();
    w->show();
    w->resize(250, 100);

    // The double click's handler defers the toggle; settle() lets it run before the checks.
    QTest::mouseDClick(w->time_label, Qt::LeftButton, {}, QPoint(20, 20));
    settle();
    EXPECT_TRUE(app.titlebar_visible);
    EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->size(), QSize(300, 120));  // default_width x default_height
    EXPECT_TRUE(w->isVisible());

    // The second toggle removes the frame again but leaves the size at the default.
    app.toggle_titlebar();
    EXPECT_FALSE(app.titlebar_visible);
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->size(), QSize(300, 120));

    // After "normal" (framed) the flag is still false: the first toggle keeps
    // the frame and sets the default size, the second removes it.
    app.set_window_size("normal");
    app.toggle_titlebar();
    EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_EQ(w->size(), QSize(300, 120));
    app.toggle_titlebar();
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
}

// The edge zone reaches 5 pixels in. In a 200x100 window, x=5 gives a horizontal resize, x=6 gives
// a plain move, and y=96 (4 from the bottom) gives a vertical resize. At (195, 2), near both the
// right and top edges, the horizontal cursor wins.
TEST(Dragging, CursorAndActionFollowTheEdgeZone) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    w->resize(200, 100);
    app.check_cursor_position({5, 50});
    EXPECT_EQ(w->cursor().shape(), Qt::SizeHorCursor);
    EXPECT_EQ(app.drag_action, ui::DragAction::Resize);
    app.check_cursor_position({100, 96});
    EXPECT_EQ(w->cursor().shape(), Qt::SizeVerCursor);
    app.check_cursor_position({6, 50});
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
    EXPECT_EQ(app.drag_action, ui::DragAction::Move);
    app.check_cursor_position({195, 2});  // corner: left-right
    EXPECT_EQ(w->cursor().shape(), Qt::SizeHorCursor);
}

// The pointer's delta is added to both width and height, with the top-left fixed. From (100,98) to
// (120,110), dx=20 and dy=12 turn 200x100 into 220x112, and the font becomes int(220 * 0.24) = 52.
// A huge negative delta clamps to the 30x20 minimum.
TEST(Dragging, ResizeFromTheBottomEdgeFollowsBothAxesDownToThirtyByTwenty) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    w->setGeometry(100, 100, 200, 100);
    app.on_resize_start({100, 98});
    EXPECT_EQ(app.drag_action, ui::DragAction::Resize);
    EXPECT_EQ(app.last_x, 100);
    EXPECT_EQ(app.last_y, 98);
    app.on_resize({120, 110});  // diagonal on the bottom edge: both change
    EXPECT_EQ(w->geometry(), QRect(100, 100, 220, 112));
    EXPECT_EQ(app.font_size.pointSize(), static_cast<int>(220 * 0.24));
    EXPECT_EQ(app.last_x, 120);
    app.on_resize({-400, -400});
    EXPECT_EQ(w->geometry(), QRect(100, 100, 30, 20));
    app.on_resize_end();
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

// A press away from the edges starts a Move, with last_x/last_y stored in window coordinates.
// During the move the window is placed so the pointer sits at its centre: half of 380x150 is
// (190,75), so pos = global - (190,75). The size is unchanged.
TEST(Dragging, PressOnAButtonAndDragMovesTheWindowCentredOnThePointer) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    w->setGeometry(100, 100, 380, 150);
    w->show();
    QWidget* button = w->reset_button;
    const QPoint press = button->rect().center();
    QTest::mousePress(button, Qt::LeftButton, {}, press);
    EXPECT_EQ(app.drag_action, ui::DragAction::Move);
    EXPECT_EQ(QPoint(app.last_x, app.last_y), button->mapTo(w, press));

    const QPoint global = button->mapToGlobal(press + QPoint(40, 7));
    QMouseEvent move(QEvent::MouseMove, QPointF(press + QPoint(40, 7)), QPointF(global), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(button, &move);
    EXPECT_EQ(w->pos(), global - QPoint(190, 75));
    EXPECT_EQ(w->size(), QSize(380, 150));
    QTest::mouseRelease(button, Qt::LeftButton, {}, press);
}

// Pressing at label x=0, which is window x=5, falls in the edge zone, so the whole drag is a
// resize. Moving 50 px inward still adds dx to the width: 380 + 50 = 430, with x kept at 100.
TEST(Dragging, PressInTheEdgeZoneOfAnyWidgetResizesForTheWholeDrag) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    w->setGeometry(100, 100, 380, 150);
    w->show();
    // The time display's left edge is at window x = 5.
    QWidget* label = w->time_label;
    const QPoint in_label(0, 30);
    ASSERT_EQ(label->mapTo(w, in_label).x(), 5);
    QTest::mousePress(label, Qt::LeftButton, {}, in_label);
    EXPECT_EQ(app.drag_action, ui::DragAction::Resize);
    EXPECT_EQ(w->cursor().shape(), Qt::SizeHorCursor);
    // Dragged inward, out of the zone: still a resize (the left edge stays).
    const QPoint to = in_label + QPoint(50, 0);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(label->mapToGlobal(to)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(label, &move);
    EXPECT_EQ(w->geometry(), QRect(100, 100, 430, 150));
    QTest::mouseRelease(label, Qt::LeftButton, {}, to);
    EXPECT_EQ(w->cursor().shape(), Qt::ArrowCursor);
}

// Mouse tracking lets edge-zone cursor changes arrive with no button held. The QLabel created
// after start checks that tracking is applied to children added later, not only at start.
TEST(Dragging, EveryWidgetOfTheWindowIsWatchedWithMouseTracking) {
    AppHarness h;
    h.start();
    auto* w = h.window.get();
    EXPECT_TRUE(w->hasMouseTracking());
    for (auto* child : w->findChildren<QWidget*>())
        EXPECT_TRUE(child->hasMouseTracking()) << child->metaObject()->className();
    // Widgets added later are watched too.
    auto* late = new QLabel(w->main_frame);
    EXPECT_TRUE(late->hasMouseTracking());
}

// 0.5 is not one of the levels (0.15, 0.35, 0.65, 1.0, per the next test), so the first press goes
// to 0.15. windowOpacity is compared within one step in 255.
TEST(Opacity, LoadedValueThatIsNoLevelStartsTheCycleAtTheTop) {
    AppHarness h;
    h.write_config(R"({"Window": {"opacity": 0.5}})");
    auto& app = h.start();
    app.change_opacity();
    EXPECT_DOUBLE_EQ(app.settings.opacity, 0.15);
    EXPECT_NEAR(h.window->windowOpacity(), 0.15, 1.0 / 255);
}

// The cycle resumes after the loaded level and wraps: from 0.65 the presses give 1.0, 0.15, 0.35,
// 0.65, 1.0.
TEST(Opacity, CycleFromALoadedLevel) {
    AppHarness h;
    h.write_config(R"({"Window": {"opacity": 0.65}})");
    auto& app = h.start();
    std::vector<double> seen;
    for (int i = 0; i < 5; ++i) {
        app.change_opacity();
        seen.push_back(app.settings.opacity);
    }
    EXPECT_EQ(seen, (std::vector<double>{1.0, 0.15, 0.35, 0.65, 1.0}));
}

// random_below returns 16 on both calls, so both change_style calls pick the same row. The colour
// checks cover the window, both frames and both labels, and the style button's Button and
// ButtonText roles.
TEST(Styles, ChangeStyleRecoloursTheWindowAndTheBarIncludingTheGlyph) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    std::vector<int> rolls{16, 16};
    app.random_below = [&](int) {
        const int r = rolls.front();
        rolls.erase(rolls.begin());
        return r;
    };
    app.change_style();
    EXPECT_EQ(app.settings.bg_color, "#34495E");
    EXPECT_EQ(app.settings.fg_color, "#ECF0F1");
    EXPECT_EQ(app.settings.alert_fg_color, "#E74C3C");
    for (QWidget* part : {static_cast<QWidget*>(w), static_cast<QWidget*>(w->main_frame),
                          static_cast<QWidget*>(w->button_frame), static_cast<QWidget*>(w->time_label),
                          static_cast<QWidget*>(w->current_time_label)})
        EXPECT_EQ(bg_of(part), "#34495e");
    EXPECT_EQ(fg_of(w->time_label), "#ecf0f1");
    EXPECT_EQ(fg_of(w->current_time_label), "#ecf0f1");
    EXPECT_EQ(w->style_button->palette().color(QPalette::Button).name(), "#34495e");
    EXPECT_EQ(w->style_button->palette().color(QPalette::ButtonText).name(), "#ecf0f1");
    // The warning glyph loses its red.
    EXPECT_EQ(fg_of(w->error_label), "#ecf0f1");
    // Repeats are allowed: the same row twice.
    app.change_style();
    EXPECT_EQ(app.settings.fg_color, "#ECF0F1");
    // Not saved at once.
    EXPECT_EQ(h.read_config().find("#34495E"), std::string::npos);
}

// Entry 20 follows the clock and entry 19 follows the bar. The recorded order is: clock shown, bar
// hidden, bar shown, clock hidden. The last check makes sure the reshown bar goes back below the
// clock label.
TEST(Toggles, ClockLabelAndButtonBarWithTheirMenuLabels) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    w->resize(466, 300);
    std::vector<std::pair<int, QString>> relabels;
    app.hooks.relabel_menu_entry = [&](int entry, const QString& label) {
        relabels.emplace_back(entry, label);
    };

    app.toggle_current_time();
    EXPECT_TRUE(app.show_current_time);
    EXPECT_FALSE(w->current_time_label->isHidden());
    app.toggle_button_frame();
    EXPECT_FALSE(app.show_button_frame);
    EXPECT_TRUE(w->button_frame->isHidden());
    app.toggle_button_frame();
    EXPECT_FALSE(w->button_frame->isHidden());
    app.toggle_current_time();
    EXPECT_TRUE(w->current_time_label->isHidden());

    using Relabel = std::pair<int, QString>;
    EXPECT_EQ(relabels, (std::vector<Relabel>{{20, QStringLiteral("隐藏当前时间")},
                                              {19, QStringLiteral("显示功能图标")},
                                              {19, QStringLiteral("隐藏功能图标")},
                                              {20, QStringLiteral("显示当前时间")}}));
    // The bar comes back at the bottom, under the clock label.
    auto* column = w->main_frame->layout();
    EXPECT_LT(column->indexOf(w->current_time_label), column->indexOf(w->button_frame));
}

// The small preset's 100x33 is too small for the bar, so it is hidden while show_button_frame
// stays true. Resizing back to 380x150 brings it back without a toggle.
TEST(Toggles, TheBarStepsAsideInAWindowTooSmallForItAndReturns) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    w->show();  // resize events reach a shown window only
    w->resize(380, 150);
    EXPECT_FALSE(w->button_frame->isHidden());
    app.set_window_size("small");
    EXPECT_TRUE(w->button_frame->isHidden());
    EXPECT_TRUE(app.show_button_frame);  // still wanted
    w->resize(380, 150);
    EXPECT_FALSE(w->button_frame->isHidden());
}

// A missing sound file shows the glyph at index 10, the last slot after the ten buttons, and a
// second failure adds nothing. The MessageBoxReader is armed before the press. Events are then
// polled for up to 20 passes until it sees the box. Starting a timer hides the glyph again.
TEST(WarningGlyph, ShownOnceAtTheRightEndHiddenByAStartExplainedByAClick) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    w->show();
    app.alert_sound_file = h.dir.path() + "/missing.wav";
    app.play_alert_sound();
    app.play_alert_sound();  // a second time changes nothing
    auto* bar = w->button_frame->layout();
    EXPECT_FALSE(w->error_label->isHidden());
    EXPECT_EQ(bar->indexOf(w->error_label), bar->count() - 1);
    EXPECT_EQ(bar->indexOf(w->error_label), 10);

    testing::MessageBoxReader box;
    box.arm();
    QTest::mousePress(w->error_label, Qt::LeftButton, {}, QPoint(2, 2));
    for (int i = 0; i < 20 && !box.state->seen; ++i) QCoreApplication::processEvents();
    EXPECT_TRUE(box.state->seen);
    EXPECT_EQ(box.state->title, QStringLiteral("提示"));
    EXPECT_EQ(box.state->text, QStringLiteral("提示音文件未找到,请在参数配置页面中检查更新！"));

    app.quick_timer(60);
    EXPECT_TRUE(w->error_label->isHidden());
}

}  // namespace
}  // namespace zelkora
