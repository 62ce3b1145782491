#include "platform/console/terminal_restore.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>

namespace vq5::terminal_restore {

namespace {

// Written before `armed` is set and only read after it was seen set, so a signal handler
// reads a complete record. This is the one piece of process-wide state of the console: a
// crash handler has nothing else to reach.
struct Record {
    int fd = -1;
    termios modes{};
    char reset[256] = {};
    std::size_t reset_length = 0;
};
Record g_record;
std::atomic<bool> g_armed{false};
std::atomic<bool> g_exit_hook{false};

void at_exit() {
    restore_now();
}

}  // namespace

void remember(int fd, const termios& modes, std::string_view reset_bytes) {
    g_armed.store(false);
    g_record.fd = fd;
    g_record.modes = modes;
    g_record.reset_length = std::min(reset_bytes.size(), sizeof g_record.reset);
    std::memcpy(g_record.reset, reset_bytes.data(), g_record.reset_length);
    g_armed.store(true);
    if (!g_exit_hook.exchange(true)) std::atexit(at_exit);
}

void forget() noexcept {
    g_armed.store(false);
}

void restore_now() noexcept {
    if (!g_armed.exchange(false)) return;
    ::tcsetattr(g_record.fd, TCSAFLUSH, &g_record.modes);
    std::size_t done = 0;
    while (done < g_record.reset_length) {
        const ssize_t n =
            ::write(STDOUT_FILENO, g_record.reset + done, g_record.reset_length - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace vq5::terminal_restore
