#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <functional>
#include <thread>

namespace zelkora::testing {

// Runs `client` (a blocking request to a local socket) on a thread of its own
// while this thread's event loop serves it.
template <typename Result>
Result while_serving(const std::function<Result()>& client) {
    std::atomic<bool> done{false};
    Result result{};
    std::thread thread([&] {
        result = client();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done && clock.elapsed() < 10000) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    thread.join();
    return result;
}

}  // namespace zelkora::testing
