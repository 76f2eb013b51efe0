/*
 * Checks the tray icon, its tooltip and the time-up notices through a fixture that swaps the tray
 * and notifier factories for recording fakes. TrayCase::start installs an adjust_deps hook before
 * the harness starts. The hook's lambdas read the fixture's fields when the app calls them, so
 * tests may change covered, failure or service between runs. The fakes write into the fixture's
 * vectors and keep the last click callback, which a test invokes to stand for the user. Tray
 * actions and clicks are queued, so tests turn the event loop before checking their effect.
 */
#include <QCoreApplication>
#include <QFileInfo>

#include <gtest/gtest.h>

#include "support/app_fixture.h"
#include "ui/settings_window.h"

namespace zelkora {
namespace {

using testing::AppHarness;

// A tray icon that notes every tooltip and notification it is given.
struct RecordingTray : desktop::TrayIcon {
    // Each pointer refers to storage in the TrayCase that made the fake, so the fake must not
    // outlive that fixture.
    std::vector<QString>* tooltips;
    std::vector<QString>* messages;
    std::function<void()>* clicked;
    RecordingTray(std::vector<QString>* t, std::vector<QString>* m, std::function<void()>* c)
        : tooltips(t), messages(m), clicked(c) {}
    void set_tooltip(const QString& text) override { tooltips->push_back(text); }
    // Each message is recorded as title, colon, text, and its click callback replaces any kept
    // from an earlier message.
    void show_message(const QString& title, const QString& text, std::function<void()> on_click) override {
        messages->push_back(title + QStringLiteral(": ") + text);
        *clicked = std::move(on_click);
    }
};

// A desktop notification service that notes every notice, or refuses them all.
struct RecordingNotifier : desktop::Notifier {
    std::vector<QString>* notices;
    std::function<void()>* clicked;
    bool refuses;
    RecordingNotifier(std::vector<QString>* n, std::function<void()>* c, bool r)
        : notices(n), clicked(c), refuses(r) {}
    void notify(const QString& title, const QString& text, std::function<void()> on_click,
                std::function<void()> unavailable) override {
        // A refusing service reports itself unavailable at once and records nothing; the last
        // table test expects the tray balloon to be shown in its place.
        if (refuses) {
            unavailable();
            return;
        }
        notices->push_back(title + QStringLiteral(": ") + text);
        *clicked = std::move(on_click);
    }
};

// A harness whose tray factory keeps what it was asked to show.
struct TrayCase : ::testing::Test {
    AppHarness h;
    std::vector<QString> tooltips, messages;
    std::function<void()> message_clicked;  // of the last message
    bool covered = false;                   // the window system's answer
    std::optional<desktop::TrayOptions> options;
    QString failure;  // non-empty: the factory fails with it
    // When set, the app makes the tray only after the main window's first frame, not during start.
    bool after_first_frame = false;
    // A notification service: none, one that shows notices, or one that refuses them.
    enum class Service { None, Shows, Refuses } service = Service::None;
    std::vector<QString> notices;  // what the service showed
    std::function<void()> notice_clicked;
    // Counts calls to the notifier factory, showing whether the service was created before it was
    // first needed.
    int notifiers_made = 0;

    TransparentTimerApp& start() {
        // The hook is installed before the harness starts so the app is built with these fakes.
        // The lambdas capture this and read the fields on each call.
        h.adjust_deps = [this](AppDeps& deps) {
            deps.after_first_frame = after_first_frame;
            // Without a service, make_notifier is left as the harness set it.
            if (service != Service::None)
                deps.make_notifier = [this]() -> std::unique_ptr<desktop::Notifier> {
                    ++notifiers_made;
                    return std::make_unique<RecordingNotifier>(&notices, &notice_clicked,
                                                               service == Service::Refuses);
                };
            // The value is read on each call, so a test may set covered after start and before the
            // zero tick.
            deps.window_covered = [this](const QWidget*) { return covered; };
            deps.make_tray = [this](const desktop::TrayOptions& s,
                                    QString* error) -> std::unique_ptr<desktop::TrayIcon> {
                // A failing factory fills in the error and returns no icon. A successful one keeps
                // the options so tests can read the name, title, items and activate callback.
                if (!failure.isEmpty()) {
                    *error = failure;
                    return nullptr;
                }
                options = s;
                return std::make_unique<RecordingTray>(&tooltips, &messages, &message_clicked);
            };
        };
        return h.start();
    }
    // Runs the item's action directly, as the tray would. at() throws on a bad index, and options
    // must already hold a value.
    void pick(int item) { options->items.at(static_cast<std::size_t>(item)).action(); }
    // Before any set_tooltip call, the tray shows the title it was made with.
    QString tooltip() const { return tooltips.empty() ? options->title : tooltips.back(); }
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
    // Ctrl+B opens the sync window: 显示 has no key of its own to show.
    EXPECT_EQ(options->items[0].label, QString::fromUtf8("显示"));
    EXPECT_EQ(options->items[1].label, QString::fromUtf8("设置 Ctrl+D"));
    EXPECT_EQ(options->items[2].label, QString::fromUtf8("退出 Ctrl+Q"));
}

// Turns the event loop a few times, without waiting: the window's expose and
// what is queued behind it, but no timer that has a delay.
void turn_event_loop() {
    // Five passes also handle events that were posted while earlier ones were handled.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

TEST_F(TrayCase, MadeRightAfterTheWindowsFirstFrameWhenAskedTo) {
    after_first_frame = true;
    auto& app = start();
    // Nothing is made during start, nor before the window is shown, because no frame has been
    // drawn.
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
    // The exit sequence runs before the first frame, so the frame drawn later makes no tray.
    app.on_close();
    h.window->show();
    turn_event_loop();
    EXPECT_EQ(app.tray_icon, nullptr);
    EXPECT_FALSE(options.has_value());
}

TEST_F(TrayCase, EachItemRunsOnTheNextTurnOfTheEventLoopNotInsideTheTray) {
    auto& app = start();
    // The settings item's action is only queued, so the settings window appears on the next
    // processEvents.
    pick(1);
    EXPECT_EQ(app.settings_window, nullptr);
    QCoreApplication::processEvents();
    ASSERT_NE(app.settings_window, nullptr);
    EXPECT_TRUE(app.settings_window->isVisible());
    pick(1);  // already open: the same one
    QCoreApplication::processEvents();
    EXPECT_EQ(h.window->findChildren<ui::SettingsWindow*>().size(), 1);

    // The exit item is also queued: exit code 0 is recorded and the icon removed only once the
    // loop turns.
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
    // The small size makes the window frameless, and it is then minimised, so the show item must
    // undo both.
    h.window->showMinimized();
    pick(0);
    // Until the loop turns, the window keeps its small frameless form.
    EXPECT_TRUE(h.window->windowFlags() & Qt::FramelessWindowHint);
    QCoreApplication::processEvents();
    EXPECT_FALSE(h.window->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(h.window->isVisible());
    EXPECT_FALSE(h.window->isMinimized());
    EXPECT_EQ(h.window->size(), QSize(466, 300));
    const config::ScreenSize screen = app.screen_size();
    // The window is centred; on a 1920 by 1080 screen this gives (727, 390).
    EXPECT_EQ(h.window->pos(), QPoint((screen.width - 466) / 2, (screen.height - 300) / 2));
    EXPECT_TRUE(app.show_current_time);
    EXPECT_FALSE(app.titlebar_visible);  // left as it was
}

TEST_F(TrayCase, ALeftClickOnTheIconShowsTheWindowOnTheNextTurn) {
    start();
    h.window->hide();
    ASSERT_TRUE(options->activate);
    options->activate();
    EXPECT_FALSE(h.window->isVisible());  // not inside the tray's own handling
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.window->isVisible());
    EXPECT_EQ(h.window->size(), QSize(466, 300));
}

TEST_F(TrayCase, NoTrayYetIsOneLineAndTheIconWaitsForOne) {
    // Here the factory reports an error yet still returns an icon, unlike the fixture's failure
    // field, which returns none.
    h.adjust_deps = [](AppDeps& deps) {
        deps.make_tray = [](const desktop::TrayOptions&, QString* error) {
            *error = QStringLiteral("no system tray is available");
            return std::make_unique<desktop::TrayIcon>();
        };
    };
    ::testing::internal::CaptureStdout();
    auto& app = h.start();
    // The error is printed as one line even though an icon came back, and the app keeps that icon.
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error creating tray icon: no system tray is available\n");
    EXPECT_NE(app.tray_icon, nullptr);
    app.on_close();
    EXPECT_EQ(app.tray_icon, nullptr);  // taken out at the exit all the same
}

TEST_F(TrayCase, AFailureIsOneLineAndTheProgramRunsOnWithoutTheIcon) {
    // A failing factory returns no icon, so start prints the error line and carries on.
    failure = QStringLiteral("no system tray is available");
    ::testing::internal::CaptureStdout();
    auto& app = start();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error creating tray icon: no system tray is available\n");
    EXPECT_EQ(app.tray_icon, nullptr);
    h.seconds(2);
    // Two ticks of the stopwatch, which begins at 1, show 00:03, so the timer runs without a tray.
    EXPECT_EQ(h.window->time_label->text(), "00:03");
    app.on_close();
    EXPECT_EQ(h.exits, std::vector<int>{0});
}

TEST_F(TrayCase, TheTooltipShowsTheTimeLeftWhileACountdownCounts) {
    h.write_config(R"({"Settings": {"default_mode": "default_countdown"}})");
    auto& app = start();
    // The tooltip is the app name and the time left, already one second less, as every countdown
    // shows at once.
    EXPECT_EQ(tooltip(), QString::fromUtf8("Zelkora — 19:59"));
    h.seconds(2);
    EXPECT_EQ(tooltip(), QString::fromUtf8("Zelkora — 19:57"));
    // While paused the tooltip holds at 19:57 and is not handed on again.
    app.toggle_pause();
    h.seconds(3);
    EXPECT_EQ(tooltip(), QString::fromUtf8("Zelkora — 19:57"));  // held, as the display
    // A new countdown first hands on 02:00:00 and then at once 01:59:59, and both appear in the
    // recorded list below.
    app.quick_timer(2 * 3600);
    EXPECT_EQ(tooltip(), QString::fromUtf8("Zelkora — 01:59:59"));
    app.counting_down_timer();
    EXPECT_EQ(tooltip(), "Zelkora");  // the stopwatch counts no time left
    h.seconds(3);
    // Handed on only when it changed: no cost for the seconds that count up.
    const std::vector<QString> expected = {
        QString::fromUtf8("Zelkora — 19:59"),    QString::fromUtf8("Zelkora — 19:58"),
        QString::fromUtf8("Zelkora — 19:57"),    QString::fromUtf8("Zelkora — 02:00:00"),
        QString::fromUtf8("Zelkora — 01:59:59"), QStringLiteral("Zelkora")};
    // There are six changes in all: each repeated value was dropped, and counting up adds nothing
    // after the plain name.
    EXPECT_EQ(tooltips, expected);
}

TEST_F(TrayCase, DuringAScheduleRunTheTooltipNamesTheEntry) {
    h.wall_follows_clock = true;
    auto& app = start();
    // There are two waiting entries: the first, three seconds long, has a title, and the second
    // has none.
    app.loaded_deadline_list = {
        schedule::make_entry("10:00:00", "10:00:03", "00'03\"", "\xe6\x99\xa8\xe4\xbc\x9a",
                             schedule::kStatusWaiting),
        schedule::make_entry("10:00:03", "10:30:00", "29'57\"", "", schedule::kStatusWaiting)};
    // Runs f with stdout captured and discarded, so the run's log lines stay out of the test
    // output.
    const auto quietly = [](const std::function<void()>& f) {  // the run's own lines
        ::testing::internal::CaptureStdout();
        f();
        ::testing::internal::GetCapturedStdout();
    };
    quietly([&] { app.start_deadline_timer(QStringLiteral("start")); });
    // With a titled entry, the tooltip shows the entry's title and the time left instead of the
    // app name.
    EXPECT_EQ(tooltip(), QString::fromUtf8("晨会 — 00:03"));
    // Four ticks pass the first entry's three seconds, so the second entry is current.
    quietly([&] { h.seconds(4); });  // the next entry
    ASSERT_TRUE(app.current_timer_index().has_value());
    EXPECT_EQ(app.deadline_list[*app.current_timer_index()].title, "");
    EXPECT_EQ(tooltip(),
              QString::fromUtf8("Zelkora — ") + h.window->time_label->text());  // no title: the name
}

// Where the window is at the zero of a 3 s countdown, and whether that zero
// brings a notification.
struct NotificationCase {
    const char* name;
    std::function<void(ui::MainWindow&)> place;
    // The window system's answer to whether the window is covered.
    bool covered;
    // Whether the zero should bring exactly one notice.
    bool notified;
};

TEST_F(TrayCase, AtZeroANotificationOnlyWhenTheWindowIsOutOfSightAndOnce) {
    const NotificationCase cases[] = {
        {"shown", [](ui::MainWindow& w) { w.show(); }, false, false},
        {"hidden", [](ui::MainWindow& w) { w.hide(); }, false, true},
        {"minimised", [](ui::MainWindow& w) { w.showMinimized(); }, false, true},
        {"covered", [](ui::MainWindow& w) { w.show(); }, true, true},
    };
    for (const NotificationCase& c : cases) {
        messages.clear();
        auto& app = start();
        // A 3 s countdown shows 00:02 at once, so two ticks reach 00:00 and the third is time-up.
        app.carry_out({cli::CommandKind::Start, 3});
        c.place(*h.window);
        // Set after start, since the fixture's lambda reads it only when the time-up tick asks.
        covered = c.covered;
        h.seconds(2);
        EXPECT_TRUE(messages.empty()) << c.name;
        h.seconds(1);
        // The single message is the app name joined with the time-up text.
        const std::vector<QString> once = {QString::fromUtf8("Zelkora: 时间到")};
        EXPECT_EQ(messages, c.notified ? once : std::vector<QString>{}) << c.name;
        h.seconds(5);  // overtime: nothing more
        EXPECT_EQ(messages, c.notified ? once : std::vector<QString>{}) << c.name;
        // The app and window are dropped so the next case's start builds new ones; messages are
        // cleared at the top of the loop.
        h.app.reset();
        h.window.reset();
    }
}

TEST_F(TrayCase, NoNotificationForTheStopwatchNorWithoutATray) {
    auto& app = start();
    h.window->hide();
    // The stopwatch starts at 1 and never reaches zero, so no notice comes even though the window
    // is hidden.
    app.counting_down_timer();
    h.seconds(3);
    EXPECT_TRUE(messages.empty());
    h.app.reset();
    h.window.reset();
    failure = QStringLiteral("no system tray is available");
    ::testing::internal::CaptureStdout();
    // The second start has no tray; its error line is captured and discarded.
    auto& without = start();
    ::testing::internal::GetCapturedStdout();
    without.quick_timer(1);  // reaches zero on the next tick, with nobody to tell
    h.seconds(2);
    // The only sound call is the time-up play, which still happens with no tray to notify through.
    EXPECT_EQ(h.sound.calls.size(), 1u);
}

TEST_F(TrayCase, AClickOnTheNotificationShowsTheWindow) {
    auto& app = start();
    app.quick_timer(1);
    h.window->hide();
    h.seconds(1);
    ASSERT_EQ(messages.size(), 1u);
    ASSERT_TRUE(message_clicked);
    // Invoking the kept callback acts as a click on the balloon, and the show it triggers is
    // queued.
    message_clicked();
    EXPECT_FALSE(h.window->isVisible());  // not inside the tray's own handling
    QCoreApplication::processEvents();
    EXPECT_TRUE(h.window->isVisible());
    // The window comes back in the normal 466 by 300 size.
    EXPECT_EQ(h.window->size(), QSize(466, 300));
}

TEST_F(TrayCase, TheNoticeGoesThroughTheDesktopsServiceWithOrWithoutATray) {
    const struct {
        const char* name;
        bool tray;
        Service service;
        bool by_service;  // else as the tray's balloon
    } cases[] = {
        {"a tray and a service", true, Service::Shows, true},
        {"a service and no tray", false, Service::Shows, true},
        {"a tray and a service that refuses", true, Service::Refuses, false},
        {"a tray and no service", true, Service::None, false},
    };
    const std::vector<QString> once = {QString::fromUtf8("Zelkora: 时间到")};
    for (const auto& c : cases) {
        messages.clear();
        notices.clear();
        notifiers_made = 0;
        // Set before start, so this case's app gets a notifier factory or not.
        service = c.service;
        // An empty failure lets the tray factory succeed.
        failure = c.tray ? QString() : QStringLiteral("no system tray is available");
        ::testing::internal::CaptureStdout();
        auto& app = start();
        ::testing::internal::GetCapturedStdout();
        // quick_timer(2) shows 00:01 at once, so one tick reaches 00:00 and the next is time-up.
        app.quick_timer(2);
        h.window->hide();
        h.seconds(1);
        EXPECT_EQ(notifiers_made, 0) << c.name;  // nothing of the service before the first notice
        h.seconds(1);
        // A working service takes the notice and no balloon is shown. A refusing or absent service
        // leaves it to the tray balloon.
        EXPECT_EQ(notices, c.by_service ? once : std::vector<QString>{}) << c.name;
        EXPECT_EQ(messages, c.by_service ? std::vector<QString>{} : once) << c.name;
        if (c.by_service) {
            // A click on it brings the window back, on the next turn of the event loop.
            ASSERT_TRUE(notice_clicked) << c.name;
            // The service's click is queued like the tray's, so the window appears only after the
            // loop turns.
            notice_clicked();
            EXPECT_FALSE(h.window->isVisible()) << c.name;
            QCoreApplication::processEvents();
            EXPECT_TRUE(h.window->isVisible()) << c.name;
            EXPECT_EQ(h.window->size(), QSize(466, 300)) << c.name;
        }
        h.app.reset();
        h.window.reset();
    }
}

}  // namespace
}  // namespace zelkora
