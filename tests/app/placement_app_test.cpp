// The main window's place on the screen: the start-up check, the title-bar
// toggle in full screen and at the screen's edges, and the position saved
// where the window system keeps it to itself.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <functional>

#include "support/app_fixture.h"

namespace zelkora {
namespace {

using testing::AppHarness;

QRect screen_area() { return QGuiApplication::primaryScreen()->availableGeometry(); }

TEST(StartupPlacement, SavedSizeClampedToTheScreenAndTheMinimum) {
    const QRect area = screen_area();
    struct Case {
        const char* config;
        QRect opened;
    } const cases[] = {
        {R"({"Window": {"width": 5000, "height": 3000, "x": 0, "y": 0}})", area},
        {R"({"Window": {"width": 1, "height": 1, "x": 10, "y": 10}})", QRect(10, 10, 30, 20)},
        {R"({"Window": {"width": 300, "height": 120, "x": -400, "y": 20}})",
         QRect(area.x() + (area.width() - 300) / 2, 20, 300, 120)},
    };
    for (const Case& c : cases) {
        AppHarness h;
        h.write_config(c.config);
        auto& app = h.start();
        EXPECT_EQ(QRect(h.window->pos(), h.window->size()), c.opened) << c.config;
        // The size the title bar brings is the size the window opened with.
        EXPECT_EQ(QSize(app.settings.default_width, app.settings.default_height), c.opened.size())
            << c.config;
    }
}

TEST(TitleBarPlacement, FullScreenStaysFullScreen) {
    AppHarness h;
    auto& app = h.start();
    auto* w = h.window.get();
    w->show();
    app.set_window_size("full");
    const QRect full = w->geometry();
    app.toggle_titlebar();
    EXPECT_TRUE(w->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(w->geometry(), full);
    EXPECT_FALSE(app.titlebar_visible);
    // A preset still ends it, and the next toggle shows the title bar.
    app.set_window_size("small");
    EXPECT_FALSE(w->windowState() & Qt::WindowFullScreen);
    app.toggle_titlebar();
    EXPECT_FALSE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(app.titlebar_visible);
}

TEST(TitleBarPlacement, TheFrameShiftsInsideTheScreenOnlyAtAnEdge) {
    const QRect area = screen_area();
    struct Case {
        const char* what;
        QPoint corner;  // of the small frameless window
        QPoint frame;   // the frame's corner after the toggle
    } const cases[] = {
        // In the bottom-right corner the default size would cross both edges.
        {"bottom-right corner", area.bottomRight() - QPoint(99, 32), area.bottomRight() - QPoint(303, 123)},
        {"away from the edges", area.topLeft() + QPoint(10, 10), area.topLeft() + QPoint(10, 10)},
    };
    for (const Case& c : cases) {
        AppHarness h;
        h.write_config(R"({"Window": {"width": 300, "height": 120}})");
        auto& app = h.start();
        auto* w = h.window.get();
        w->show();
        w->setGeometry(QRect(c.corner, QSize(100, 33)));
        app.toggle_titlebar();
        EXPECT_EQ(w->size(), QSize(300, 120)) << c.what;
        EXPECT_EQ(w->frameGeometry().topLeft(), c.frame) << c.what;
        EXPECT_TRUE(area.contains(w->frameGeometry())) << c.what;
    }
}

TEST(SavedPosition, TheLoadedOneWhereTheWindowSystemKeepsItsPlace) {
    AppHarness h;
    h.write_config(R"({"Window": {"x": 100, "y": 200}})");
    auto& app = h.start();
    h.window->show();
    h.window->move(0, 0);  // what such a window system tells
    h.window->positions_known = false;
    app.on_close();
    const std::string saved = h.read_config();
    EXPECT_NE(saved.find("\"x\": 100,"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\"y\": 200,"), std::string::npos) << saved;
}

TEST(SavedPosition, InFullScreenOrMaximisedThePlaceItWillReturnTo) {
    const struct {
        const char* what;
        std::function<void(TransparentTimerApp&, ui::MainWindow&)> act;
    } cases[] = {
        {"full screen", [](TransparentTimerApp& app, ui::MainWindow&) { app.set_window_size("full"); }},
        // As a tiling window manager tiles a window it does not float.
        {"maximised by the window system",
         [](TransparentTimerApp&, ui::MainWindow& w) { w.setWindowState(Qt::WindowMaximized); }},
    };
    for (const auto& c : cases) {
        AppHarness h;
        h.write_config(R"({"Window": {"width": 300, "height": 120, "x": 100, "y": 200}})");
        auto& app = h.start();
        h.window->show();
        c.act(app, *h.window);
        QCoreApplication::processEvents();
        ASSERT_NE(h.window->size(), QSize(300, 120)) << c.what;
        app.on_close();
        const std::string saved = h.read_config();
        for (const char* key : {"\"width\": 300,", "\"height\": 120,", "\"x\": 100,", "\"y\": 200,"})
            EXPECT_NE(saved.find(key), std::string::npos) << c.what << ": " << key << " in " << saved;
    }
}

}  // namespace
}  // namespace zelkora
