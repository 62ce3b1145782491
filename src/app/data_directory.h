// Whether the working directory is a data directory the program may work in: the program
// lies in it (as on the stations), or it already holds the company table. Started anywhere
// else by mistake, the program must leave no files behind.
#pragma once

#include <string>

#include "platform/fs/path_resolver.h"

namespace vq5::app {

// The program lies in the working directory: a file vq5_tel.exe or vq5_tel (any letter
// case) is there, or the running program itself (exe_path, empty when unknown) is.
bool program_lies_in(const fs::PathResolver& paths, const std::string& exe_path);

bool is_data_directory(const fs::PathResolver& paths, const std::string& exe_path);

}  // namespace vq5::app
