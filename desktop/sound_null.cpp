/*
 * A sound player that makes no sound: play_file reports success and leaves the error untouched,
 * and make_sound_player hands out this player.
 */
#include "desktop/sound.h"

namespace zelkora::desktop {

namespace {
class NullSoundPlayer : public SoundPlayer {
public:
    bool play_file(const QString&, QString*) override { return true; }
    void play_preview(const QString&) override {}
    void stop_all() override {}
};
}  // namespace

std::unique_ptr<SoundPlayer> make_sound_player() { return std::make_unique<NullSoundPlayer>(); }

}  // namespace zelkora::desktop
