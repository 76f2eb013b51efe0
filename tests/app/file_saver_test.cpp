#include "app/file_saver.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/fake_scheduler.h"
#include "support/files.h"

namespace zelkora {
namespace {

using testing::contents;
using testing::entries;
using testing::put;

const config::Builtins kBuiltins{"/res/warning_time.wav", "/res/time_up.wav"};
constexpr config::ScreenSize kScreen{1920, 1080};

bool no_files(const std::string&) { return false; }

// A saver on a hand-advanced clock, written from values the test sets.
struct Rig {
    QTemporaryDir tmp;
    testing::FakeScheduler clock;
    config::SavedState state;
    std::int64_t counted = 0;
    schedule::DeadlineList entries;
    bool usable = true;
    std::unique_ptr<FileSaver> saver;

    QString config_file() const { return tmp.filePath(QStringLiteral("Zelkora_config.json")); }
    QString schedule_file() const { return tmp.filePath(QStringLiteral("Zelkora_schedule.json")); }

    FileSaver& make() {
        FileSaver::Sources sources;
        sources.config = [this](std::int64_t time_remaining) {
            config::SavedState s = state;
            s.time_remaining = time_remaining;
            return s;
        };
        sources.time_remaining = [this] { return counted; };
        sources.schedule = [this]() -> const schedule::DeadlineList& { return entries; };
        saver = std::make_unique<FileSaver>(clock, SettingsFolder{tmp.path(), usable, {}}, kBuiltins, sources);
        return *saver;
    }
};

TEST(FileSaver, ARefusedFolderIsNeitherReadNorWritten) {
    Rig rig;
    rig.usable = false;
    put(rig.config_file(), R"({"Timer": {"default_time": 5}})");
    put(rig.schedule_file(), R"([{"start_time": "08:00:00", "end_time": "09:00:00"}])");
    FileSaver& saver = rig.make();
    const auto expect_defaults = [](const config::Settings& s) {
        EXPECT_EQ(s.default_time, 1200);
        EXPECT_EQ(s.window_x, 770);
        EXPECT_EQ(s.url_to_open, config::kFallbackUrl);
        EXPECT_EQ(s.alert_sound, kBuiltins.warning_time_sound);
    };
    expect_defaults(saver.load_config(kScreen, no_files));
    expect_defaults(saver.create_default_config(kScreen, no_files));
    expect_defaults(saver.restore_defaults(kScreen, no_files));
    EXPECT_TRUE(saver.load_schedule().empty());

    saver.start(0);
    rig.state.opacity = 0.5;
    rig.entries.push_back({});
    saver.config_changed();
    saver.schedule_changed();
    rig.clock.advance(FileSaver::kTimeSaveIntervalMs);
    saver.save_all();
    QString error;
    EXPECT_EQ(saver.save_config(&error), FileSaver::Outcome::NotKept);
    EXPECT_NE(error.indexOf(QStringLiteral("may not be used")), -1) << error.toStdString();
    EXPECT_EQ(saver.save_schedule(&error), FileSaver::Outcome::NotKept);
    EXPECT_EQ(contents(rig.config_file()), QByteArray(R"({"Timer": {"default_time": 5}})"));
    EXPECT_EQ(contents(rig.schedule_file()), QByteArray(R"([{"start_time": "08:00:00", "end_time": "09:00:00"}])"));
    EXPECT_EQ(entries(rig.tmp.path()).size(), 2);
}

// A failed write as you go is said once per reason and tried again on a
// timer, less often each time, until it goes in: once the way is clear no
// further change is needed (after a full disk, the schedule's last entries
// stayed in memory only).
TEST(FileSaver, AFailureIsSaidOncePerReasonAndRetriedUntilItGoesIn) {
    Rig rig;
    FileSaver& saver = rig.make();
    saver.load_schedule();
    saver.start(0);
    ASSERT_TRUE(QDir().mkpath(rig.schedule_file()));  // a folder in the way
    ::testing::internal::CaptureStdout();
    for (int change = 0; change < 3; ++change) {
        rig.entries.push_back({});
        saver.schedule_changed();
        rig.clock.advance(FileSaver::kSaveDelayMs);
    }
    // Each failed try doubles the wait (2, 4, 8 s at the three changes), up to
    // a minute: a few tries in ten minutes.
    std::vector<std::int64_t> tries;
    for (int i = 0; i < 20 && rig.clock.next_deadline() >= 0; ++i) {
        tries.push_back(rig.clock.next_deadline() - rig.clock.now_ms());
        rig.clock.advance(tries.back());
    }
    EXPECT_EQ(tries, (std::vector<std::int64_t>{8000,  16000, 32000, 60000, 60000, 60000, 60000,
                                                60000, 60000, 60000, 60000, 60000, 60000, 60000,
                                                60000, 60000, 60000, 60000, 60000, 60000}));
    // Said once, in the system's own words (which differ between systems).
    const std::string said = ::testing::internal::GetCapturedStdout();
    const std::string start = "Zelkora: cannot save " + rig.schedule_file().toStdString() + ": ";
    EXPECT_EQ(said.substr(0, start.size()), start) << said;
    EXPECT_GT(said.size(), start.size() + 1) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_EQ(said.back(), '\n') << said;
    ASSERT_TRUE(QDir(rig.schedule_file()).removeRecursively());
    rig.clock.advance(FileSaver::kLongestRetryMs);
    EXPECT_EQ(contents(rig.schedule_file()).toStdString(), schedule::serialize_schedule(rig.entries));
    EXPECT_EQ(rig.clock.pending(), 0u);  // nothing more to try
    // and a failure later starts from the shortest wait again
    ASSERT_TRUE(QFile::remove(rig.schedule_file()));
    ASSERT_TRUE(QDir().mkpath(rig.schedule_file()));
    rig.entries.push_back({});
    saver.schedule_changed();
    rig.clock.advance(FileSaver::kSaveDelayMs);
    EXPECT_EQ(rig.clock.next_deadline() - rig.clock.now_ms(), FileSaver::kFirstRetryMs);
}

// The remaining time alone is no change until a minute has passed.
TEST(FileSaver, TheCountedTimeGoesInOnceAMinute) {
    Rig rig;
    FileSaver& saver = rig.make();
    saver.start(100);
    ASSERT_TRUE(saver.save_config(nullptr) == FileSaver::Outcome::Written);
    const QByteArray first = contents(rig.config_file());
    for (int second = 1; second < 60; ++second) {
        rig.counted = second;
        rig.clock.advance(1000);
        saver.counting();
    }
    rig.clock.advance(FileSaver::kSaveDelayMs);
    EXPECT_EQ(contents(rig.config_file()), first);
    rig.counted = 60;
    rig.clock.advance(1000);
    saver.counting();
    rig.clock.advance(FileSaver::kSaveDelayMs);
    EXPECT_NE(contents(rig.config_file()).indexOf("\"last_time_remaining\": 60"), -1)
        << contents(rig.config_file()).toStdString();
}

}  // namespace
}  // namespace zelkora
