#pragma once
// The system's font configuration, read on a thread of its own. Where fonts
// are found through fontconfig, the first text a window measures or draws
// waits for fontconfig to read its configuration (tens of XML files) and its
// caches: a third of a start, spent before the first frame. Started when the
// window is shown (earlier, it would slow the toolkit's own start, which
// waits on the display server, on a machine with few cores), the reading goes
// on while the widgets are built; finish() waits for it, before anything may
// touch fontconfig again.
#include <memory>

namespace zelkora::desktop {

class FontWarmup {
public:
    FontWarmup();
    ~FontWarmup();  // finish()
    FontWarmup(const FontWarmup&) = delete;
    FontWarmup& operator=(const FontWarmup&) = delete;
    // Starts the reading, where there is one to do.
    void start();
    // Waits until the configuration is read (at once when done, or when
    // there was nothing to read).
    void finish();

private:
    struct Reader;
    std::unique_ptr<Reader> reader_;
};

}  // namespace zelkora::desktop
