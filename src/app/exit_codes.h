// The exit codes of vq5_tel, for scripts that start it.
#pragma once

namespace vq5::app {

inline constexpr int kExitOrderly = 0;  // also a start-up failure after its message and sign-off
inline constexpr int kExitRuntimeError = 1;  // message shown, written to the log, tables closed
inline constexpr int kExitNotRunnable =
    2;                                    // unknown task, not a data directory, terminal too small
inline constexpr int kExitSignalled = 3;  // ended by SIGHUP or SIGTERM, after the sign-off

}  // namespace vq5::app
