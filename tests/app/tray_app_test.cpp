#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "support/app_fixture.h"
#include "ui/settings_window.h"

namespace zelkora {
namespace {

using testing::AppHarness;

// A harness whose tray factory keeps what it was asked to show.
struct TrayCase : ::testing::Test {
    AppHarness h;
    std::optional<desktop::TrayOptions> options;
    QString failure;  // non-empty: the factory fails with it
    bool after_first_frame = false;

    TransparentTimerApp& start() {
        h.adjust_deps = [this](AppDeps& deps) {
            deps.tray_after_first_frame = after_first_frame;
            deps.make_tray = [this](const desktop::TrayOptions& s, QString* error) -> std::unique_ptr<desktop::TrayIcon> {
                if (!failure.isEmpty()) {
                    *error = failure;
                    return nullptr;
                }
                options = s;
                return std::make_unique<desktop::TrayIcon>();
            };
        };
        return h.start();
    }
    void pick(int item) { options->items.at(static_cast<std::size_t>(item)).action(); }
};

TEST_F(TrayCase, NameTitleIconAndThreeItemsInOrder) {
    auto& app = start();
    ASSERT_TRUE(options.has_value());
    EXPECT_NE(app.tray_icon, nullptr);
    EXPECT_EQ(options->name, "Zelkora");
    EXPECT_EQ(options->title, "Zelkora");
    EXPECT_EQ(options->icon_path, app.icon_path);
    EXPECT_EQ(QFileInfo(options->icon_path).fileName(), "Zelkora.ico");
    ASSERT_EQ(options->items.size(), 3u);
    EXPECT_EQ(options->items[0].label, QString::fromUtf8("显示 Ctrl+B"));
    EXPECT_EQ(options->items[1].label, QString::fromUtf8("设置 Ctrl+D"));
    EXPECT_EQ(options->items[2].label, QString::fromUtf8("退出 Ctrl+Q"));
}

// Turns the event loop a few times, without waiting: the window's expose and
// what is queued behind it, but no timer that has a delay.
void turn_event_loop() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST_F(TrayCase, MadeRightAfterTheWindowsFirstFrameWhenAskedTo) {
    after_first_frame = true;
    auto& app = start();
    EXPECT_EQ(app.tray_icon, nullptr);
    turn_event_loop();
    EXPECT_EQ(app.tray_icon, nullptr);  // nothing drawn yet
    h.window->show();
    turn_event_loop();
    ASSERT_NE(app.tray_icon, nullptr);
    ASSERT_TRUE(options.has_value());
    EXPECT_EQ(options->items.size(), 3u);
}

TEST_F(TrayCase, NoneMadeAfterTheExitSequenceRan) {
    after_first_frame = true;
    auto& app = start();
    app.on_close();
    h.window->show();
    turn_event_loop();
    EXPECT_EQ(app.tray_icon, nullptr);
    EXPECT_FALSE(options.has_value());
}

TEST_F(TrayCase, EachItemRunsOnTheNextTurnOfTheEventLoopNotInsideTheTray) {
    auto& app = start();
    pick(1);
    EXPECT_EQ(app.settings_window, nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(app.settings_window, nullptr);
    EXPECT_TRUE(app.settings_window->isVisible());
    pick(1);  // already open: the same one
    QCoreApplication::processEvents();
    EXPECT_EQ(h.window->findChildren<ui::SettingsWindow*>().size(), 1);

    pick(2);
    EXPECT_TRUE(h.exits.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(h.exits, std::vector<int>{0});
    EXPECT_EQ(app.tray_icon, nullptr);  // taken out of the tray
}

TEST_F(TrayCase, ShowBringsTheSmallFramelessWindowBackFramedInTheNormalSize) {
    auto& app = start();
    h.window->show();
    app.set_window_size(QStringLiteral("small"));
    h.window->showMinimized();
    pick(0);
    EXPECT_TRUE(h.window->windowFlags() & Qt::FramelessWindowHint);
    QCoreApplication::processEvents();
    EXPECT_FALSE(h.window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(h.window->isVisible());
    EXPECT_FALSE(h.window->isMinimized());
    EXPECT_EQ(h.window->size(), QSize(466, 300));
    const config::ScreenSize screen = app.screen_size();
    EXPECT_EQ(h.window->pos(), QPoint((screen.width - 466) / 2, (screen.height - 300) / 2));
    EXPECT_TRUE(app.show_current_time);
    EXPECT_FALSE(app.titlebar_visible);  // left as it was
}

TEST_F(TrayCase, NoTrayYetIsOneLineAndTheIconWaitsForOne) {
    h.adjust_deps = [](AppDeps& deps) {
        deps.make_tray = [](const desktop::TrayOptions&, QString* error) {
            *error = QStringLiteral("no system tray is available");
            return std::make_unique<desktop::TrayIcon>();
        };
    };
    ::testing::internal::CaptureStdout();
    auto& app = h.start();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error creating tray icon: no system tray is available\n");
    EXPECT_NE(app.tray_icon, nullptr);
    app.on_close();
    EXPECT_EQ(app.tray_icon, nullptr);  // taken out at the exit all the same
}

TEST_F(TrayCase, AFailureIsOneLineAndTheProgramRunsOnWithoutTheIcon) {
    failure = QStringLiteral("no system tray is available");
    ::testing::internal::CaptureStdout();
    auto& app = start();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error creating tray icon: no system tray is available\n");
    EXPECT_EQ(app.tray_icon, nullptr);
    h.seconds(2);
    EXPECT_EQ(h.window->time_label->text(), "00:03");
    app.on_close();
    EXPECT_EQ(h.exits, std::vector<int>{0});
}

}  // namespace
}  // namespace zelkora
