#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <typeinfo>

#include "desktop/sound.h"

namespace zelkora::desktop {
namespace {

// The build holds the player it was asked for: a silent one only when the
// build asked for silence, never because the sound library was missing.
TEST(SoundPlayer, TheBuildHoldsThePlayerItAskedFor) {
    auto player = make_sound_player();
    const SoundPlayer& built = *player;
    EXPECT_THAT(typeid(built).name(), ::testing::HasSubstr(ZELKORA_EXPECTED_SOUND_PLAYER));
}

#ifndef _WIN32
// Every case here points the player at an audio server that is not there, so
// no test ever reaches (or starts) a real one.
class SoundPlayerWithoutServer : public ::testing::Test {
protected:
    void SetUp() override { qputenv("PULSE_SERVER", "unix:/nonexistent/zelkora-test"); }
    void TearDown() override { qunsetenv("PULSE_SERVER"); }
    const QString wav = QStringLiteral(ZELKORA_FIXTURES "/../../resources/time_up.wav");
};

// With nowhere to play, the player stays silent: it never reports a good file
// as unplayable (that would show the warning glyph) and says so once.
TEST_F(SoundPlayerWithoutServer, EverythingIsSilentAndNothingFails) {
    ::testing::internal::CaptureStdout();
    {
        auto player = make_sound_player();
        QString error;
        EXPECT_TRUE(player->play_file(wav, &error)) << error.toStdString();
        EXPECT_TRUE(player->play_file(wav, &error)) << error.toStdString();
        player->play_preview(QStringLiteral("/nonexistent/zelkora.wav"));
        player->stop_all();
        player->stop_all();
    }
    const std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_LE(std::count(out.begin(), out.end(), '\n'), 1) << out;
}

// A click stops sounds whether or not any play: with nothing playing it
// reaches for no audio output (so it reports nothing) and breaks nothing.
TEST_F(SoundPlayerWithoutServer, StopWithNothingPlayingIsHarmless) {
    auto player = make_sound_player();
    ::testing::internal::CaptureStdout();
    player->stop_all();
    player->stop_all();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ::testing::internal::CaptureStdout();
    QString error;
    EXPECT_TRUE(player->play_file(wav, &error)) << error.toStdString();
    ::testing::internal::GetCapturedStdout();  // the one line about the missing server
}
#endif

}  // namespace
}  // namespace zelkora::desktop
