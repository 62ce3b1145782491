// Size and last-change date and time of a file, as the stations show them (local time).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/fs/fs_result.h"
#include "platform/fs/path_resolver.h"
#include "platform/runtime/date.h"

namespace vq5::fs {

struct FileInfo {
    std::int64_t size = 0;
    JulianDay date = kEmptyDate;  // day of the last change
    std::string time;             // time of day of the last change, "hh:mm:ss"
};

// Errors: not_found, io_error.
Result<FileInfo> file_info(const PathResolver& paths, std::string_view name);

}  // namespace vq5::fs
