#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "desktop/sound.h"

namespace zelkora::desktop {
namespace {

#ifndef _WIN32
// With nowhere to play, the player stays silent: it never reports a good file
// as unplayable (that would show the warning glyph) and says so once.
TEST(SoundPlayer, WithoutAnAudioServerEverythingIsSilentAndNothingFails) {
    qputenv("PULSE_SERVER", "unix:/nonexistent/zelkora-test");
    const QString wav = QStringLiteral(ZELKORA_FIXTURES "/../../resources/time_up.wav");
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
    qunsetenv("PULSE_SERVER");
}
#endif

TEST(SoundPlayer, StopWithNothingPlayingIsHarmless) {
    auto player = make_sound_player();
    player->stop_all();
}

}  // namespace
}  // namespace zelkora::desktop
