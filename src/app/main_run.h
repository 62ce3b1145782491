// MAIN: the order of one run at a station once the console is up: the public variables and
// settings, the sign-on, the start-up open (or the maintenance run), the one job chosen by the
// dispatch table, and the sign-off. Every orderly end after the sign-on goes through OUT_NET.
#pragma once

#include <string>
#include <vector>

#include "platform/session/session.h"

namespace vq5::app {

// args: the command-line arguments after the program name (at most two are used);
// exe_path: the running program's POSIX path. Returns the exit code. Every end after the
// sign-on, also a run-time error or any other exception, goes through the sign-off first;
// errors are then left to the caller.
int MAIN(Session& session, const std::vector<std::string>& args, const std::string& exe_path);

// Every procedure of the program, registered by name; names it does not hold are answered
// as missing_names.h describes.
void register_all_procedures(Procedures& procedures);

}  // namespace vq5::app
