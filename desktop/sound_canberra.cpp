// Sound on Linux desktops through libcanberra (PulseAudio or ALSA underneath).
// It plays WAV files to their end, where Qt 6.4's QSoundEffect cut short ones.
#include <canberra.h>
#include <dlfcn.h>

#include <QFileInfo>

#include <type_traits>

#include "base/diagnostics.h"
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

// libcanberra and the codec libraries behind it are loaded with the first
// sound, not with the program: the window comes up sooner and smaller, and
// many runs play nothing for minutes.
struct Canberra {
    decltype(&ca_context_create) context_create;
    decltype(&ca_context_destroy) context_destroy;
    decltype(&ca_context_change_props) context_change_props;
    decltype(&ca_context_open) context_open;
    decltype(&ca_context_play) context_play;
    decltype(&ca_context_cancel) context_cancel;
    decltype(&ca_strerror) strerror;

    // The loaded library, or nullptr with the reason in `error`.
    static const Canberra* load(QString* error) {
        static Canberra lib;
        static QString failure;
        static const bool loaded = [] {
            void* handle = dlopen("libcanberra.so.0", RTLD_NOW | RTLD_LOCAL);
            if (!handle) {
                failure = QString::fromLocal8Bit(dlerror());
                return false;
            }
            bool ok = true;
            const auto sym = [&](auto& fn, const char* name) {
                fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(handle, name));
                if (!fn && ok) {
                    failure = QString::fromLocal8Bit(dlerror());
                    ok = false;
                }
            };
            sym(lib.context_create, "ca_context_create");
            sym(lib.context_destroy, "ca_context_destroy");
            sym(lib.context_change_props, "ca_context_change_props");
            sym(lib.context_open, "ca_context_open");
            sym(lib.context_play, "ca_context_play");
            sym(lib.context_cancel, "ca_context_cancel");
            sym(lib.strerror, "ca_strerror");
            return ok;
        }();
        if (!loaded && error) *error = failure;
        return loaded ? &lib : nullptr;
    }
};

class CanberraSoundPlayer : public SoundPlayer {
public:
    ~CanberraSoundPlayer() override {
        if (context_) ca_->context_destroy(context_);
    }

    bool play_file(const QString& path, QString* error) override {
        if (!open()) return true;  // no audio output: run on silently
        stop_all();                 // one sound at a time, the newest
        const QByteArray file = QFile::encodeName(path);
        const int code = ca_->context_play(context_, kSoundId, CA_PROP_MEDIA_FILENAME, file.constData(),
                                           CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
        if (code == CA_SUCCESS) return true;
        if (is_file_error(code)) {
            if (error) *error = QString::fromUtf8(ca_->strerror(code));
            return false;
        }
        report_output_problem(QString::fromUtf8(ca_->strerror(code)));
        return true;
    }

    void play_preview(const QString& path) override {
        if (!open()) return;
        stop_all();
        int code = CA_ERROR_NOTFOUND;
        if (QFileInfo(path).isFile()) {
            const QByteArray file = QFile::encodeName(path);
            code = ca_->context_play(context_, kSoundId, CA_PROP_MEDIA_FILENAME, file.constData(),
                                     CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
        }
        // Like the desktop does for a sound it cannot find: its own alert sound.
        for (const char* event : {"dialog-warning", "bell"}) {
            if (code == CA_SUCCESS) break;
            code = ca_->context_play(context_, kSoundId, CA_PROP_EVENT_ID, event, nullptr);
        }
    }

    void stop_all() override {
        if (context_) ca_->context_cancel(context_, kSoundId);
    }

private:
    bool open() {
        if (opened_) return true;
        if (!ca_) {
            QString error;
            ca_ = Canberra::load(&error);
            if (!ca_) {
                report_output_problem(error);
                return false;
            }
        }
        if (!context_) {
            if (ca_->context_create(&context_) != CA_SUCCESS) {
                context_ = nullptr;
                report_output_problem(QString::fromUtf8(ca_->strerror(CA_ERROR_OOM)));
                return false;
            }
            ca_->context_change_props(context_, CA_PROP_APPLICATION_NAME, "Zelkora", CA_PROP_APPLICATION_ID,
                                      "org.zelkora.Zelkora", nullptr);
        }
        const int code = ca_->context_open(context_);
        if (code != CA_SUCCESS) {
            report_output_problem(QString::fromUtf8(ca_->strerror(code)));
            return false;
        }
        opened_ = true;
        return true;
    }

    void report_output_problem(const QString& reason) {
        if (reported_) return;
        reported_ = true;
        base::print_line(QString::fromUtf8("无法使用声音输出: %1").arg(reason));
    }

    const Canberra* ca_ = nullptr;  // loaded by the first open()
    ca_context* context_ = nullptr;
    bool opened_ = false;
    bool reported_ = false;
};

}  // namespace

std::unique_ptr<SoundPlayer> make_sound_player() { return std::make_unique<CanberraSoundPlayer>(); }

}  // namespace zelkora::desktop
