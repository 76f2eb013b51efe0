#include "desktop/font_warmup.h"

#include <fontconfig/fontconfig.h>

#include <thread>

namespace zelkora::desktop {

// FcInit() reads the configuration once per process; the toolkit's own call
// later finds it read.
struct FontWarmup::Reader {
    std::thread thread{[] { FcInit(); }};
};

FontWarmup::FontWarmup() = default;

void FontWarmup::start() {
    if (reader_) return;
    try {
        reader_ = std::make_unique<Reader>();
    } catch (const std::system_error&) {
        // No thread to be had: the toolkit reads it when it needs it.
    }
}

FontWarmup::~FontWarmup() { finish(); }

void FontWarmup::finish() {
    if (reader_ && reader_->thread.joinable()) reader_->thread.join();
    reader_.reset();
}

}  // namespace zelkora::desktop
