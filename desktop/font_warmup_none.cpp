#include "desktop/font_warmup.h"

namespace zelkora::desktop {

// The system finds fonts without fontconfig here: nothing to read ahead.
struct FontWarmup::Reader {};

FontWarmup::FontWarmup() = default;
FontWarmup::~FontWarmup() = default;
void FontWarmup::start() {}
void FontWarmup::finish() {}

}  // namespace zelkora::desktop
