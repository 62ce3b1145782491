// What every command of the data directory tool writes to, and the exit codes it ends with.
// Commands take their arguments as a list and write only to these streams, so tests run them
// in the same process.
#pragma once

#include <ostream>

namespace vq5::dbf_tool {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // damage found by check, or a command that failed
inline constexpr int kExitUsage = 2;   // the command line itself is wrong

struct ToolIo {
    std::ostream& out;      // the report, the rows, the answers
    std::ostream& err;      // messages about the run, progress
    bool progress = false;  // err is a terminal: show how far a long run has come
};

}  // namespace vq5::dbf_tool
