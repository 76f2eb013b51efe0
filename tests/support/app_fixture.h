#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/transparent_timer_app.h"
#include "desktop/sound.h"
#include "support/fake_scheduler.h"
#include "ui/main_window.h"

namespace zelkora::testing {

// Notes every call made to the sound layer.
class RecordingSound : public desktop::SoundPlayer {
public:
    std::vector<std::string> calls;
    bool fail_play = false;
    bool play_file(const QString& path, QString* error) override {
        calls.push_back("play " + QFileInfo(path).fileName().toStdString());
        if (fail_play && error) *error = QStringLiteral("cannot play");
        return !fail_play;
    }
    void play_preview(const QString& path) override {
        calls.push_back("preview " + QFileInfo(path).fileName().toStdString());
    }
    void stop_all() override { calls.push_back("stop"); }
};

// The application object on a hand-advanced clock, with its own settings
// folder, a recording sound layer and an exit that only records.
class AppHarness {
public:
    QTemporaryDir dir;
    FakeScheduler clock;
    RecordingSound sound;
    QDateTime now{QDate(2026, 3, 14), QTime(10, 0, 0)};
    // When set, the wall clock runs on from `now` with the hand-advanced clock
    // (as it does for a running program), instead of standing still.
    bool wall_follows_clock = false;
    std::vector<int> exits;
    std::vector<QString> opened_urls;
    std::unique_ptr<ui::MainWindow> window;
    std::unique_ptr<TransparentTimerApp> app;
    bool clock_refresh = false;  // the clock label's 1 s refresh, on the same fake clock
    // Changes to the dependencies before the application object is built.
    std::function<void(AppDeps&)> adjust_deps;

    QString config_dir() const { return dir.path() + QStringLiteral("/Zelkora"); }
    QString config_file() const { return config_dir() + QStringLiteral("/Zelkora_config.json"); }
    QString schedule_file() const { return config_dir() + QStringLiteral("/Zelkora_schedule.json"); }

    void write_config(const std::string& text) {
        QDir().mkpath(config_dir());
        QFile f(config_file());
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(text.data(), static_cast<qint64>(text.size()));
    }

    std::string read_config() const {
        QFile f(config_file());
        f.open(QIODevice::ReadOnly);
        return f.readAll().toStdString();
    }

    TransparentTimerApp& start() {
        QDir().mkpath(config_dir());
        window = std::make_unique<ui::MainWindow>();
        AppDeps deps;
        deps.scheduler = &clock;
        deps.now = [this, started = clock.now_ms()] {
            return wall_follows_clock ? now.addMSecs(clock.now_ms() - started) : now;
        };
        deps.sound = &sound;
        deps.config_dir = config_dir();
        deps.config_dir_usable = true;
        deps.exit_process = [this](int code) { exits.push_back(code); };
        deps.open_browser = [this](const QString& url) { opened_urls.push_back(url); };
        deps.start_clock_refresh = clock_refresh;
        if (adjust_deps) adjust_deps(deps);
        app = std::make_unique<TransparentTimerApp>(window.get(), std::move(deps));
        return *app;
    }

    // A new start from whatever the settings folder holds now (a new process
    // would see nothing else).
    TransparentTimerApp& restart() {
        app.reset();
        window.reset();
        return start();
    }

    void seconds(int n) { clock.advance(n * 1000LL); }
};

}  // namespace zelkora::testing
