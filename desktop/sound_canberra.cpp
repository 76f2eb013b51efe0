// Sound on Linux desktops through libcanberra (PulseAudio or ALSA underneath).
// It plays WAV files to their end, where Qt 6.4's QSoundEffect cut short ones.
#include <canberra.h>

#include <QFileInfo>

#include <cstdio>

#include "desktop/sound.h"

namespace zelkora::desktop {

namespace {

// Every sound of ours carries this id, so one cancel stops them all. Unlike
// PlaySound, libcanberra mixes a new sound with those still playing; each new
// one cancels them first.
constexpr std::uint32_t kSoundId = 1;

// Errors that say the file itself cannot be played (rather than that there
// is nowhere to play it).
bool is_file_error(int code) {
    switch (code) {
        case CA_ERROR_NOTFOUND:
        case CA_ERROR_CORRUPT:
        case CA_ERROR_NOTSUPPORTED:
        case CA_ERROR_ACCESS:
        case CA_ERROR_IO:
        case CA_ERROR_TOOBIG:
            return true;
        default:
            return false;
    }
}

class CanberraSoundPlayer : public SoundPlayer {
public:
    ~CanberraSoundPlayer() override {
        if (context_) ca_context_destroy(context_);
    }

    bool play_file(const QString& path, QString* error) override {
        if (!open()) return true;  // no audio output: run on silently
        stop_all();                 // one sound at a time, the newest
        const QByteArray file = QFile::encodeName(path);
        const int code = ca_context_play(context_, kSoundId, CA_PROP_MEDIA_FILENAME, file.constData(),
                                         CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
        if (code == CA_SUCCESS) return true;
        if (is_file_error(code)) {
            if (error) *error = QString::fromUtf8(ca_strerror(code));
            return false;
        }
        report_output_problem(code);
        return true;
    }

    void play_preview(const QString& path) override {
        if (!open()) return;
        stop_all();
        int code = CA_ERROR_NOTFOUND;
        if (QFileInfo(path).isFile()) {
            const QByteArray file = QFile::encodeName(path);
            code = ca_context_play(context_, kSoundId, CA_PROP_MEDIA_FILENAME, file.constData(),
                                   CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
        }
        // Like the desktop does for a sound it cannot find: its own alert sound.
        for (const char* event : {"dialog-warning", "bell"}) {
            if (code == CA_SUCCESS) break;
            code = ca_context_play(context_, kSoundId, CA_PROP_EVENT_ID, event, nullptr);
        }
    }

    void stop_all() override {
        if (context_) ca_context_cancel(context_, kSoundId);
    }

private:
    bool open() {
        if (opened_) return true;
        if (!context_) {
            if (ca_context_create(&context_) != CA_SUCCESS) {
                context_ = nullptr;
                report_output_problem(CA_ERROR_OOM);
                return false;
            }
            ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, "Zelkora", CA_PROP_APPLICATION_ID,
                                    "org.zelkora.Zelkora", nullptr);
        }
        const int code = ca_context_open(context_);
        if (code != CA_SUCCESS) {
            report_output_problem(code);
            return false;
        }
        opened_ = true;
        return true;
    }

    void report_output_problem(int code) {
        if (reported_) return;
        reported_ = true;
        std::printf("无法使用声音输出: %s\n", ca_strerror(code));
        std::fflush(stdout);
    }

    ca_context* context_ = nullptr;
    bool opened_ = false;
    bool reported_ = false;
};

}  // namespace

std::unique_ptr<SoundPlayer> make_sound_player() { return std::make_unique<CanberraSoundPlayer>(); }

}  // namespace zelkora::desktop
