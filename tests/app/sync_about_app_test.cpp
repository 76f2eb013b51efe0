/*
 * Checks the app's secondary windows and dialogs through the shared harness: the sync windows that
 * mirror the engine's time, the about box and the web link. show_current_time_window opens sync
 * windows, records the newest one and its label on the app, and gives each window its own refresh
 * timer. Closed windows are deleted through deferred deletion, which delete_closed_windows flushes
 * so the QPointer fields can be checked. The about box is captured by a message-box reader armed
 * before the call, and opened links are read from the harness's log.
 */
#include <gtest/gtest.h>

#include <QTest>

#include "app/message_box_reader.h"
#include "support/app_fixture.h"

namespace zelkora {
namespace {

using testing::AppHarness;

// Runs pending deleteLater deletions now, since closing a window only queues its deletion and
// QPointer values stay set until this runs.
void delete_closed_windows() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(SyncWindowApp, OpensShowingTheTimeAtOnceAndMirrorsTheEngine) {
    AppHarness h;
    // 3726 s is 01:02:06, and like every countdown it shows one second less at once.
    h.write_config(R"({"Settings": {"default_mode": "default_countdown"}, "Timer": {"default_time": 3726}})");
    auto& app = h.start();
    app.show_current_time_window();
    ASSERT_TRUE(app.current_time_window);
    EXPECT_EQ(app.current_time_display_label, app.current_time_window->label());
    EXPECT_EQ(app.current_time_display_label->text(), "01:02:05");
    EXPECT_TRUE(app.current_time_window->refresh_timer().isActive());
    // 66 ticks later 3659 s is left, which the label shows as 01:00:59 after an explicit sync.
    h.seconds(66);
    app.sync_time_with_main_window();
    EXPECT_EQ(app.current_time_display_label->text(), "01:00:59");
    app.current_time_window->close();
}

TEST(SyncWindowApp, OvertimeInTheCountdownForm) {
    AppHarness h;
    auto& app = h.start();  // the stopwatch: overtime from 1
    // The stopwatch begins at 1, so 64 ticks show 65 s, and no hours field appears under one hour.
    h.seconds(64);
    app.show_current_time_window();
    EXPECT_EQ(app.current_time_display_label->text(), "01:05");
    // 3540 more ticks give 3605 s, so the hours field appears.
    h.seconds(3540);
    app.sync_time_with_main_window();
    EXPECT_EQ(app.current_time_display_label->text(), "01:00:05");
    app.current_time_window->close();
}

TEST(SyncWindowApp, WindowsEachStayCurrentClosingOneStopsOnlyItsRefresh) {
    AppHarness h;
    auto& app = h.start();
    app.show_current_time_window();
    QPointer<ui::SyncWindow> first = app.current_time_window;
    app.show_current_time_window();
    QPointer<ui::SyncWindow> second = app.current_time_window;
    ASSERT_NE(first, second);
    EXPECT_EQ(app.sync_windows.open().size(), 2u);

    // Closing the newest window clears the app's pointers to it, which leaves
    // sync_time_with_main_window with nothing to update.
    second->close();
    delete_closed_windows();
    EXPECT_TRUE(second.isNull());
    EXPECT_TRUE(app.current_time_window.isNull());
    EXPECT_TRUE(app.current_time_display_label.isNull());
    app.sync_time_with_main_window();  // nothing to refresh: no crash, nothing armed

    // The older window keeps its own refresh and follows the engine.
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->refresh_timer().isActive());
    h.seconds(10);
    // The stopwatch started at 1, so ten ticks later the older window reads 00:11 after its own
    // refresh.
    first->refresh();
    EXPECT_EQ(first->label()->text(), "00:11");

    // Opening again starts a new one.
    app.show_current_time_window();
    EXPECT_EQ(app.current_time_display_label->text(), "00:11");
    // The count stays at two, because the closed window is gone and the new one joins the older
    // one.
    EXPECT_EQ(app.sync_windows.open().size(), 2u);
}

TEST(SyncWindowApp, RightClickAsksForTheContextMenuAtThePointer) {
    AppHarness h;
    auto& app = h.start();
    std::vector<QPoint> asked;
    // The hook receives the global position of the press, mapped from the window's local point.
    app.hooks.show_context_menu = [&](QPoint global) { asked.push_back(global); };
    app.show_current_time_window();
    QTest::mousePress(app.current_time_window, Qt::RightButton, {}, QPoint(30, 40));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], app.current_time_window->mapToGlobal(QPoint(30, 40)));
    // Without a menu yet, a right click does nothing.
    app.hooks.show_context_menu = nullptr;
    QTest::mousePress(app.current_time_window, Qt::RightButton, {}, QPoint(30, 40));
}

TEST(SyncWindowApp, WindowsDoNotOutliveTheApplicationObject) {
    QPointer<ui::SyncWindow> left_open;
    {
        AppHarness h;
        auto& app = h.start();
        app.show_current_time_window();
        left_open = app.current_time_window;
    }
    // Destroying the harness destroys the app, which takes any open sync window with it.
    EXPECT_TRUE(left_open.isNull());
}

TEST(AboutBox, TitleVersionAndTheYearOfTheInjectedClock) {
    AppHarness h;
    h.now = QDateTime(QDate(2031, 12, 31), QTime(23, 59, 0));
    auto& app = h.start();
    testing::MessageBoxReader box;
    // The reader is armed before show_about so that it captures the box the call opens.
    box.arm();
    app.show_about();
    ASSERT_TRUE(box.state->seen);
    EXPECT_EQ(box.state->title, QStringLiteral("关于Zelkora"));
    EXPECT_TRUE(box.state->text.startsWith(QStringLiteral("当前版本：1.31\n")));
    EXPECT_TRUE(box.state->text.endsWith(QStringLiteral("© 2031 Zelkora")));
    EXPECT_EQ(box.state->text.count('\n'), 3);
}

TEST(WebLink, HandsTheConfiguredAddressOnUnchanged) {
    AppHarness h;
    h.write_config(R"({"Settings": {"url_to_open": "https://example.org/计时?q=a b&x=1"}})");
    auto& app = h.start();
    app.open_url();
    ASSERT_EQ(h.opened_urls.size(), 1u);
    // The address reaches the opener exactly as configured, with its spaces and non-ASCII
    // characters untouched.
    EXPECT_EQ(h.opened_urls[0], QStringLiteral("https://example.org/计时?q=a b&x=1"));
    // A change takes effect at the next call.
    app.settings.url_to_open = "not a url";
    app.open_url();
    EXPECT_EQ(h.opened_urls.back(), "not a url");
}

}  // namespace
}  // namespace zelkora
