/*
 * Decides whether the working directory may be worked in. It is a data directory when a vq5_tel
 * program file lies there, when the running executable's folder is that directory, or when
 * firma.dbf exists there.
 */
#include "app/data_directory.h"

#include <filesystem>

#include "platform/fs/file_ops.h"

namespace vq5::app {

bool program_lies_in(const fs::PathResolver& paths, const std::string& exe_path) {
    for (const char* name : {"vq5_tel.exe", "vq5_tel"})
        if (fs::file_exists(paths, name)) return true;
    if (exe_path.empty()) return false;
    std::error_code ec;
    auto exe_dir = std::filesystem::path(exe_path).parent_path();
    // With an error code, a path that cannot be compared gives false rather than throwing.
    return std::filesystem::equivalent(exe_dir, paths.working_dir(), ec);
}

bool is_data_directory(const fs::PathResolver& paths, const std::string& exe_path) {
    return program_lies_in(paths, exe_path) || fs::file_exists(paths, "firma.dbf");
}

}  // namespace vq5::app
