// Whether the working directory is a data directory the program may work in: the program
// lies in it (as on the stations), or it already holds the company table. Started anywhere
// else by mistake, the program must leave no files behind.
#pragma once

#include <string>

#include "platform/fs/path_resolver.h"

namespace vq5::app {

// exe_path: the POSIX path of the running program (empty when unknown).
bool is_data_directory(const fs::PathResolver& paths, const std::string& exe_path);

}  // namespace vq5::app
