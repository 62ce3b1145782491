// What the terminal was like before the console took it over, kept where a crash signal
// handler and the exit path can reach it, so the person's terminal is given back at every
// end of the run: orderly, by exit(), or by a crash.
#pragma once

#include <termios.h>

#include <string_view>

namespace vq5::terminal_restore {

// Remembers the modes of the terminal on fd and the bytes that take the display back to
// normal (leave the full-screen mode, plain colours, cursor shown). Also makes exit() give
// the terminal back if nothing did before.
void remember(int fd, const termios& modes, std::string_view reset_bytes);

// The console gave the terminal back itself: nothing left to do.
void forget() noexcept;

// Puts the modes back and writes the reset bytes, once. Async-signal-safe.
void restore_now() noexcept;

}  // namespace vq5::terminal_restore
