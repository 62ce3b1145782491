// Where the station's own disk lives: drive names such as C:\VAT_ROB lead into a folder per
// drive letter under this root. It is per user, so stations sharing one login share it.
#pragma once

#include <string>

namespace vq5::fs {

// The root from the values of VQ5_LOCAL and HOME (either may be null): VQ5_LOCAL when set and
// not empty, else HOME/.local/state/vq5, else the same under the password entry's home folder.
std::string local_root_from(const char* vq5_local, const char* home);

// The root for this process, from its environment.
std::string local_root_from_env();

// The process's working directory as an absolute path ("." when it cannot be had).
std::string current_directory();

}  // namespace vq5::fs
