/*
 * Polls a port file every 10 ms until it holds a whole number ending in a line feed, the process
 * stops running, or the time limit passes.
 */
#include "support/PortFile.h"

#include <charconv>
#include <chrono>
#include <thread>

#include "platform/Files.h"

namespace testing_support {

std::uint16_t WaitForPortFile(platform::Process& process, const std::string& path, int limitSeconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(limitSeconds);
    while (std::chrono::steady_clock::now() < deadline && process.IsRunning()) {
        std::string text;
        // A text without its closing line feed counts as unfinished and is polled again.
        if (platform::ReadWholeFile(path, text) && !text.empty() && text.back() == '\n') {
            unsigned port = 0;
            const char* end = text.data() + text.size() - 1;
            auto [at, error] = std::from_chars(text.data(), end, port);
            // Anything but digits before the line feed, or a number outside 1 to 65535, ends the
            // wait at once with 0 rather than polling on.
            return error == std::errc() && at == end && port > 0 && port <= 65535
                       ? static_cast<std::uint16_t>(port)
                       : 0;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return 0;
}

} // namespace testing_support
