/*
 * Drives the running app with each command and checks what the user would see. Commands arrive
 * three ways: carry_out called directly, request lines sent through a local socket server as a
 * later start would send them, and global hotkeys registered from the configuration. AppHarness
 * starts the app from a written configuration and moves time with seconds(); each fixture writes
 * the configuration and adjusts the injected dependencies before start, because start reads them.
 * FakeHotkeys keeps the action for each key and refuses chosen keys, so tests can fire actions by
 * hand. Hotkey messages are captured from stdout during start.
 */
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <map>

#include "desktop/single_instance.h"
#include "support/app_fixture.h"
#include "support/while_serving.h"

namespace zelkora {
namespace {

using cli::Command;
using cli::CommandKind;
using testing::AppHarness;

// A countdown of 20:00 that has run for two seconds.
struct CommandCase : ::testing::Test {
    // Owns the app and its window for each test.
    AppHarness h;
    // After this the display reads 19:57, as the first test asserts, so each test starts from a
    // countdown already running.
    TransparentTimerApp& start() {
        // Written before h.start, which reads it.
        h.write_config(R"({"Settings": {"default_mode": "default_countdown"}})");
        auto& app = h.start();
        h.window->show();
        h.seconds(2);
        return app;
    }
    // The time exactly as the label displays it.
    QString shown() const { return h.window->time_label->text(); }
};

TEST_F(CommandCase, PauseHoldsTheDisplayAndResumesAsThePauseButton) {
    auto& app = start();
    ASSERT_EQ(shown(), "19:57");
    // Pause toggles: the same command given again resumes.
    app.carry_out({CommandKind::Pause});
    h.seconds(5);
    EXPECT_EQ(shown(), "19:57");
    // While paused the button offers resume.
    EXPECT_EQ(h.window->pause_button->text(), QString::fromUtf8(kGlyphResume));
    app.carry_out({CommandKind::Pause});
    EXPECT_EQ(shown(), "19:56");  // a resume ticks at once
    EXPECT_EQ(h.window->pause_button->text(), QString::fromUtf8(kGlyphPause));
}

TEST_F(CommandCase, ResetGoesBackToTheStartingValue) {
    auto& app = start();
    // Reset restores 20:00 and keeps counting: one second later it shows 19:59.
    app.carry_out({CommandKind::Reset});
    EXPECT_EQ(shown(), "20:00");
    h.seconds(1);
    EXPECT_EQ(shown(), "19:59");
}

TEST_F(CommandCase, StartIsAQuickCountdownOfThatLength) {
    auto& app = start();
    // 5400 s is 1h30m; the display gains an hours field and shows 01:29:59 after the immediate
    // tick. initial_time becomes 5400, so Reset returns to 01:30:00 and not to 20:00.
    app.carry_out({CommandKind::Start, 5400});
    EXPECT_EQ(shown(), "01:29:59");
    EXPECT_EQ(app.engine.initial_time, 5400);
    app.carry_out({CommandKind::Reset});
    EXPECT_EQ(shown(), "01:30:00");
}

TEST_F(CommandCase, StopwatchCountsUpFromOne) {
    auto& app = start();
    app.carry_out({CommandKind::Stopwatch});
    // Counting up starts by showing its first second.
    EXPECT_EQ(shown(), "00:01");
    EXPECT_TRUE(app.engine.counting_up);
    // Switching to the stopwatch plays no sound.
    EXPECT_TRUE(h.sound.calls.empty());
}

TEST_F(CommandCase, ShowBringsTheWindowBackAsTheTrayDoes) {
    auto& app = start();
    // Minimized first, so Show must restore the window and set the tray's framed 466x300 layout.
    h.window->showMinimized();
    app.carry_out({CommandKind::Show});
    EXPECT_TRUE(h.window->isVisible());
    EXPECT_FALSE(h.window->isMinimized());
    EXPECT_TRUE(h.window->framed());
    EXPECT_EQ(h.window->size(), QSize(466, 300));
}

TEST_F(CommandCase, QuitRunsTheExitSequence) {
    auto& app = start();
    app.carry_out({CommandKind::Quit});
    // The harness records the exit code in place of ending the process.
    EXPECT_EQ(h.exits, std::vector<int>{0});
    // 1200 seconds less three ticks is 1197, the 19:57 on display when Quit came.
    EXPECT_NE(h.read_config().find("\"last_time_remaining\": 1197"), std::string::npos) << h.read_config();
}

// Requests of later starts, through the socket, as the running copy takes them.
struct RequestCase : CommandCase {
    // Lives in the fixture so it outlasts each request.
    desktop::InstanceServer server;
    QString name;
    TransparentTimerApp& serve() {
        // The 380x150 size lets "raise", which keeps the layout, be told apart from "show", which
        // sets 466x300.
        h.write_config(R"({"Settings": {"default_mode": "default_countdown"},
                           "Window": {"width": 380, "height": 150}})");
        // The end of the process ends every connection, answered or not.
        h.adjust_deps = [this](AppDeps& deps) {
            // The exit code is recorded in place of ending the test process.
            deps.exit_process = [this](int code) {
                h.exits.push_back(code);
                server.drop_connections();
            };
        };
        auto& app = h.start();
        h.window->show();
        h.seconds(2);
        // The app takes the server's requests before the server starts listening.
        app.take_requests(server);
        // The socket name comes from the test's own folder.
        name = desktop::SingleInstance::socket_name_for(h.dir.path());
        QString error;
        EXPECT_TRUE(server.listen(name, &error)) << error.toStdString();
        return app;
    }
    desktop::InstanceAnswer ask(const char* line) {
        // The server answering this call runs in this same process, so the ask goes through
        // while_serving; 2000 is the wait limit passed to it.
        return testing::while_serving<desktop::InstanceAnswer>(
            [&] { return desktop::ask_running_instance(name, QString::fromUtf8(line), {}, 2000); });
    }
    void expect_ok(const char* line) {
        const desktop::InstanceAnswer answer = ask(line);
        EXPECT_TRUE(answer.ok) << line << ": " << answer.text.toStdString();
    }
};

TEST_F(RequestCase, EachCommandWordReachesItsCommand) {
    auto& app = serve();
    // Through the socket, pause toggles as it does when called directly.
    expect_ok("pause");
    EXPECT_TRUE(app.engine.paused);
    expect_ok("pause");
    EXPECT_FALSE(app.engine.paused);
    h.seconds(3);
    expect_ok("reset");
    EXPECT_EQ(shown(), "20:00");
    expect_ok("start 90");
    EXPECT_EQ(app.engine.initial_time, 90);
    // 90 s shows 01:29 after the immediate tick.
    EXPECT_EQ(shown(), "01:29");
    expect_ok("stopwatch");
    EXPECT_TRUE(app.engine.counting_up);
    // A start without a command: the window as it was; "show": the tray's.
    h.window->showMinimized();
    expect_ok("raise");
    EXPECT_FALSE(h.window->isMinimized());
    EXPECT_FALSE(h.window->framed());
    EXPECT_EQ(h.window->size(), QSize(380, 150));
    expect_ok("show");
    EXPECT_TRUE(h.window->framed());
    EXPECT_EQ(h.window->size(), QSize(466, 300));
    // Quit: answered first, then the exit sequence.
    EXPECT_TRUE(h.exits.empty());
    // The reply comes before the exit; the loop below gives the exit up to 100 rounds of event
    // processing.
    expect_ok("quit");
    for (int i = 0; i < 100 && h.exits.empty(); ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(h.exits, std::vector<int>{0});
}

TEST_F(RequestCase, ATextThatCannotBeReadIsRefusedAndChangesNothing) {
    auto& app = serve();
    const QString before = shown();
    // Refused for a missing, unreadable, zero, non-integer or too long duration, an extra
    // argument, an argument to a word that takes none, or an unknown word.
    for (const char* line : {"start", "start soon", "start 0", "start 1:30", "start 360000", "start 90 5",
                             "pause now", "quit now", "raise up", "hello"}) {
        const desktop::InstanceAnswer answer = ask(line);
        // A refused line still gets an answer, with ok false and a reason text.
        EXPECT_TRUE(answer.answered) << line << ": " << answer.text.toStdString();
        EXPECT_FALSE(answer.ok) << line;
        EXPECT_FALSE(answer.text.isEmpty()) << line;
    }
    // Lets any deferred work run before checking that nothing changed.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_TRUE(h.exits.empty());
    EXPECT_FALSE(app.engine.paused);
    // 1200 is the 20:00 countdown, untouched by the refused start lines.
    EXPECT_EQ(app.engine.initial_time, 1200);
    EXPECT_EQ(shown(), before);
}

// Global hotkeys that take every key but those in `held`, and keep their actions.
struct FakeHotkeys : desktop::GlobalHotkeys {
    // std::map needs an order; keys compare by their combined integer.
    std::map<QKeyCombination, std::function<void()>, bool (*)(QKeyCombination, QKeyCombination)> actions{
        [](QKeyCombination a, QKeyCombination b) { return a.toCombined() < b.toCombined(); }};
    std::vector<QKeyCombination> held;
    // A key listed in held is refused with the message the app prints; any other key stores its
    // action, replacing an earlier one.
    bool add(QKeyCombination key, std::function<void()> action, QString* error) override {
        if (std::find(held.begin(), held.end(), key) != held.end()) {
            *error = QStringLiteral("another program holds this key already");
            return false;
        }
        actions[key] = std::move(action);
        return true;
    }
};

struct HotkeyCase : CommandCase {
    // Points at the most recently made instance.
    FakeHotkeys* hotkeys = nullptr;  // owned by the app
    // Counts calls to make_hotkeys, so a test can tell when none were asked for.
    int made = 0;
    std::vector<QKeyCombination> held;
    QString unavailable;  // non-empty: the platform has no hotkeys, for this reason
    std::string out;

    // Dependencies are adjusted and stdout captured before start, so the messages printed while
    // hotkeys register land in out.
    TransparentTimerApp& start_with(const std::string& config) {
        h.write_config(config);
        h.adjust_deps = [this](AppDeps& deps) {
            // Called by the app during start; it fails with the unavailable text or returns
            // hotkeys that refuse the keys in held.
            deps.make_hotkeys = [this](QString* error) -> std::unique_ptr<desktop::GlobalHotkeys> {
                ++made;
                if (!unavailable.isEmpty()) {
                    *error = unavailable;
                    return nullptr;
                }
                auto made_here = std::make_unique<FakeHotkeys>();
                made_here->held = held;
                hotkeys = made_here.get();
                return made_here;
            };
        };
        ::testing::internal::CaptureStdout();
        auto& app = h.start();
        out = ::testing::internal::GetCapturedStdout();
        h.window->show();
        h.seconds(2);
        return app;
    }
    void press(QKeyCombination key) {
        // Fails the test when no action was registered for the key.
        ASSERT_TRUE(hotkeys->actions.count(key)) << key.toCombined();
        hotkeys->actions[key]();
        // Lets whatever the action posted take effect before the checks.
        QCoreApplication::processEvents();
    }
};

constexpr const char* kThreeKeys =
    R"({"Settings": {"default_mode": "default_countdown"},
        "Hotkeys": {"pause": "Ctrl+Alt+P", "reset": "Ctrl+Alt+R", "show": "Meta+F9"}})";

TEST_F(HotkeyCase, EachKeyRunsItsCommand) {
    auto& app = start_with(kThreeKeys);
    // All three keys taken means nothing printed.
    EXPECT_EQ(out, "");
    ASSERT_EQ(made, 1);
    EXPECT_EQ(hotkeys->actions.size(), 3u);
    press(Qt::CTRL | Qt::ALT | Qt::Key_P);
    h.seconds(3);
    // Paused at 19:57, three seconds later it still shows 19:57.
    EXPECT_EQ(shown(), "19:57");
    EXPECT_TRUE(app.engine.paused);
    press(Qt::CTRL | Qt::ALT | Qt::Key_R);
    EXPECT_EQ(shown(), "20:00");
    h.window->hide();
    press(Qt::META | Qt::Key_F9);
    EXPECT_TRUE(h.window->isVisible());
    // The show hotkey gives the same layout as the tray's Show.
    EXPECT_EQ(h.window->size(), QSize(466, 300));
}

TEST_F(HotkeyCase, NoneWithoutTheSectionOrWithEmptyTexts) {
    // No section, an empty section, and an empty or non-text value all register nothing and print
    // nothing.
    for (const char* config : {R"({})", R"({"Hotkeys": {}})", R"({"Hotkeys": {"pause": "", "show": 3}})"}) {
        made = 0;
        auto& app = start_with(config);
        EXPECT_EQ(made, 0) << config;
        EXPECT_EQ(app.global_hotkeys, nullptr);
        EXPECT_EQ(out, "") << config;
        // App and window are dropped so the next configuration starts a new app.
        h.app.reset();
        h.window.reset();
    }
}

TEST_F(HotkeyCase, AKeyAnotherProgramHoldsIsOneLineAndTheOthersStillWork) {
    held = {Qt::CTRL | Qt::ALT | Qt::Key_R};
    auto& app = start_with(kThreeKeys);
    // One line for the refused key; the other two stay registered.
    EXPECT_EQ(out, "Zelkora: hotkey reset \"Ctrl+Alt+R\": another program holds this key already\n");
    press(Qt::CTRL | Qt::ALT | Qt::Key_P);
    EXPECT_TRUE(app.engine.paused);
    EXPECT_EQ(hotkeys->actions.size(), 2u);
}

TEST_F(HotkeyCase, AnUnreadableOrRepeatedKeyIsOneLineEach) {
    // An unknown key name, a two-chord sequence and modifiers alone are each refused with their
    // own line.
    start_with(R"({"Hotkeys": {"pause": "Ctrl+Alt+Bogus", "reset": "Ctrl+K, Ctrl+P", "show": "Ctrl+Alt"}})");
    EXPECT_EQ(out,
              "Zelkora: hotkey pause \"Ctrl+Alt+Bogus\": not a key with modifiers, such as \"Ctrl+Alt+P\"\n"
              "Zelkora: hotkey reset \"Ctrl+K, Ctrl+P\": not a key with modifiers, such as \"Ctrl+Alt+P\"\n"
              "Zelkora: hotkey show \"Ctrl+Alt\": not a key with modifiers, such as \"Ctrl+Alt+P\"\n");
    h.app.reset();
    h.window.reset();
    // "ctrl+alt+p" counts as the same key as "Ctrl+Alt+P", so show is refused and only pause is
    // registered.
    start_with(R"({"Hotkeys": {"pause": "Ctrl+Alt+P", "show": "ctrl+alt+p"}})");
    EXPECT_EQ(out, "Zelkora: hotkey show \"ctrl+alt+p\": given to another command already\n");
    EXPECT_EQ(hotkeys->actions.size(), 1u);
}

TEST_F(HotkeyCase, APlatformWithoutHotkeysSaysSoOnce) {
    unavailable = QStringLiteral("Wayland lets no program take keys for itself");
    auto& app = start_with(kThreeKeys);
    // One line for the whole section, not one per key, and the timer keeps running.
    EXPECT_EQ(out, "Zelkora: no global hotkeys: Wayland lets no program take keys for itself\n");
    EXPECT_EQ(app.global_hotkeys, nullptr);
    EXPECT_EQ(shown(), "19:57");  // runs on
}

TEST_F(HotkeyCase, TheSectionIsWrittenBackAsReadAndGoesWithTheDefaults) {
    // The keys are given as show, pause and quit.
    auto& app = start_with(R"({"Hotkeys": {"show": "Meta+F9", "pause": "Ctrl+Alt+P", "quit": "Ctrl+Q"}})");
    ASSERT_TRUE(app.save_config());
    const std::string saved = h.read_config();
    // The saved section ends the file with pause before show, and quit is not written.
    const std::string section =
        "\n    \"Hotkeys\": {\n        \"pause\": \"Ctrl+Alt+P\",\n        \"show\": \"Meta+F9\"\n    }\n}";
    ASSERT_GE(saved.size(), section.size());
    EXPECT_EQ(saved.substr(saved.size() - section.size()), section) << saved;
    // "默认": the fresh file has no hotkeys, and the keys are given back.
    app.restore_defaults_file_side();
    EXPECT_EQ(h.read_config().find("Hotkeys"), std::string::npos);
    EXPECT_EQ(app.global_hotkeys, nullptr);
}

}  // namespace
}  // namespace zelkora
