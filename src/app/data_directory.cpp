#include "app/data_directory.h"

#include <filesystem>

#include "platform/fs/file_ops.h"

namespace vq5::app {

bool is_data_directory(const fs::PathResolver& paths, const std::string& exe_path) {
    for (const char* name : {"vq5_tel.exe", "vq5_tel", "firma.dbf"})
        if (fs::file_exists(paths, name)) return true;
    if (exe_path.empty()) return false;
    std::error_code ec;
    auto exe_dir = std::filesystem::path(exe_path).parent_path();
    return std::filesystem::equivalent(exe_dir, paths.working_dir(), ec);
}

}  // namespace vq5::app
