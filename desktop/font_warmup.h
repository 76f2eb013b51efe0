#pragma once
// The system's font configuration, read on a thread of its own while the
// toolkit starts. Where fonts are found through fontconfig, the first text a
// window measures or draws waits for fontconfig to read its configuration
// (tens of XML files) and its caches: a third of a start, spent before the
// first frame. Started once this copy knows it will show the window (the
// lock taken), that reading is done by the time the window draws; finish()
// waits for it, before anything else may touch fontconfig.
#include <memory>

namespace zelkora::desktop {

class FontWarmup {
public:
    FontWarmup();   // starts the reading where there is one to do
    ~FontWarmup();  // finish()
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;
    // Waits until the configuration is read (at once when done, or when
    // there was nothing to read).
    void finish();

private:
    struct Reader;
    std::unique_ptr<Reader> reader_;
};

}  // namespace zelkora::desktop
