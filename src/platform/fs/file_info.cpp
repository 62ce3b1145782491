/*
 * Gives a file's size and its last-change date and time in local time, after resolving the DOS
 * name to a path; folders count as errors.
 */
#include "platform/fs/file_info.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

namespace vq5::fs {

Result<FileInfo> file_info(const PathResolver& paths, std::string_view name) {
    Result<std::string> path = paths.resolve(name);
    if (!path) return path.error();
    struct stat st {};
    if (::stat(path.value().c_str(), &st) != 0) return errno_error("stat", path.value(), errno);
    // A folder resolves and stats fine but is not a file to report on.
    if (S_ISDIR(st.st_mode)) {
        return make_error(ErrorKind::io_error, "stat", path.value(), "is a folder");
    }
    std::tm local{};
    const std::time_t changed = st.st_mtime;
    if (::localtime_r(&changed, &local) == nullptr) {
        return make_error(ErrorKind::io_error, "stat", path.value(), "date out of range");
    }
    FileInfo info;
    info.size = static_cast<std::int64_t>(st.st_size);
    info.date =
        make_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday).value_or(kEmptyDate);
    char hms[16];
    // 9:05:03 in the morning gives "09:05:03".
    std::snprintf(hms, sizeof hms, "%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
    info.time = hms;
    return info;
}

}  // namespace vq5::fs
