// The running program's own file, named as the dispatcher expects a Windows program to be
// named: full path in upper case, with ".EXE" ("/USR/LOCAL/BIN/VQ5_TEL.EXE").
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/fs_result.h"

namespace vq5::fs {

// Upper-cases the ASCII letters of path and adds ".EXE" when its file name has no extension.
std::string windows_style_exe_path(std::string_view path);

// The full POSIX path of the running executable, as the kernel knows it.
Result<std::string> running_exe_path();

}  // namespace vq5::fs
