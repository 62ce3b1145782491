// The program's entry: one run at a station, from the start-up checks to the exit code.
#pragma once

namespace vq5::app {

// Exit codes scripts can test.
inline constexpr int kExitOrderly = 0;
inline constexpr int kExitRuntimeError = 1;
inline constexpr int kExitNotRunnable = 2;  // unknown task, not a data directory, usage
inline constexpr int kExitSignalled = 3;

int run_program(int argc, char** argv);

}  // namespace vq5::app
