// Sound on Windows through PlaySound (winmm).
#include <windows.h>

#include <mmsystem.h>

#include "desktop/sound.h"

namespace zelkora::desktop {

namespace {

class WindowsSoundPlayer : public SoundPlayer {
public:
    bool play_file(const QString& path, QString* error) override {
        // The file was checked to exist; SND_NODEFAULT lets a file that cannot
        // be played fail here instead of ringing the system's default sound.
        const std::wstring file = path.toStdWString();
        if (PlaySoundW(file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT)) return true;
        if (error) *error = QStringLiteral("PlaySound failed");
        return false;
    }

    void play_preview(const QString& path) override {
        // No SND_FILENAME and no SND_NODEFAULT: a name that cannot be found
        // plays the system's default sound.
        const std::wstring name = path.toStdWString();
        PlaySoundW(name.c_str(), nullptr, SND_ASYNC);
    }

    void stop_all() override { PlaySoundW(nullptr, nullptr, SND_PURGE); }
};

}  // namespace

std::unique_ptr<SoundPlayer> make_sound_player() { return std::make_unique<WindowsSoundPlayer>(); }

}  // namespace zelkora::desktop
