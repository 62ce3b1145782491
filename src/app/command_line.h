// The command line of vq5_tel: the options a Linux user expects (--help, --version), which
// answer in any folder, --unattended (first) for a run without a terminal, and the arguments a station passes on to its run (a task name such
// as "3" and its argument).
#pragma once

#include <string>
#include <vector>

namespace vq5::app {

struct CommandLine {
    enum class Ask { run, help, version, wrong } ask = Ask::run;
    bool unattended = false;        // --unattended: no terminal, nobody to answer
    std::vector<std::string> args;  // the run's arguments, at most two
    std::string error;              // for Ask::wrong: what was not understood
};

CommandLine read_command_line(int argc, char** argv);

// What --help prints: the arguments, the marker files, the environment, the exit codes.
extern const char kTelHelp[];

}  // namespace vq5::app
