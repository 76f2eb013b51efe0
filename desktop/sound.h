#pragma once

#include <QString>

#include <memory>

namespace zelkora::desktop {

// The three things the program asks of the platform's sound service. Every call
// returns at once; the sound plays on by itself, once, to its end.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;

    // Plays a WAV file (an alert). Returns false, with a reason, when the
    // platform cannot play it.
    virtual bool play_file(const QString& path, QString* error = nullptr) = 0;

    // Plays a preview from the settings window. A file that cannot be found
    // plays the desktop's default alert sound where there is one.
    virtual void play_preview(const QString& path) = 0;

    // Stops every sound that this program is playing.
    virtual void stop_all() = 0;
};

// The implementation for this platform (silent where none is available).
std::unique_ptr<SoundPlayer> make_sound_player();

}  // namespace zelkora::desktop
