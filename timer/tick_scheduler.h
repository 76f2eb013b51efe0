#pragma once

#include <cstdint>
#include <functional>

namespace zelkora {

// Runs the engine's next tick at a point on a monotonic clock. The engine never
// owns a real timer: the application hands it one backed by the event loop, the
// tests hand it one they advance by hand.
class TickScheduler {
public:
    using Handle = std::uint64_t;

    virtual ~TickScheduler() = default;

    // Milliseconds on a monotonic clock (arbitrary origin).
    virtual std::int64_t now_ms() const = 0;

    // Arms `fn` to run once at `deadline_ms` (at once when that has passed).
    // Returns a handle for cancel(). Several ticks may be armed; the engine
    // itself keeps it to one.
    virtual Handle arm(std::int64_t deadline_ms, std::function<void()> fn) = 0;

    // Cancels an armed tick. A handle that already fired or was cancelled is
    // ignored.
    virtual void cancel(Handle handle) = 0;
};

}  // namespace zelkora
