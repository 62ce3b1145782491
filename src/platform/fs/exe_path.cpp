/*
 * Finds the running program's path through /proc/self/exe and renders a path in the upper-case,
 * .EXE-ending form a Windows program would have.
 */
#include "platform/fs/exe_path.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "platform/fs/ascii_case.h"
#include "platform/runtime/text.h"

namespace vq5::fs {

std::string windows_style_exe_path(std::string_view path) {
    std::string upper = upper_az(path);
    std::size_t slash = upper.find_last_of('/');
    std::string_view file_name =
        std::string_view(upper).substr(slash == std::string::npos ? 0 : slash + 1);
    // "/usr/bin/vq5" becomes "/USR/BIN/VQ5.EXE"; "/x/run.sh" only becomes "/X/RUN.SH".
    if (!file_name.empty() && file_name.find('.') == std::string_view::npos) upper += ".EXE";
    return upper;
}

Result<std::string> running_exe_path() {
    constexpr const char* kSelf = "/proc/self/exe";
    std::vector<char> buffer(4096);
    for (;;) {
        ssize_t length = ::readlink(kSelf, buffer.data(), buffer.size());
        if (length < 0) return errno_error("read", kSelf, errno);
        // readlink adds no zero and cuts silently, so a length equal to the buffer may be cut off
        // and the buffer doubles.
        if (static_cast<std::size_t>(length) < buffer.size()) {
            std::string path(buffer.data(), static_cast<std::size_t>(length));
            // A program replaced on disk while it runs is still itself.
            constexpr std::string_view kDeleted = " (deleted)";
            // "/usr/bin/vq5 (deleted)" becomes "/usr/bin/vq5".
            if (path.size() > kDeleted.size() &&
                path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0) {
                path.resize(path.size() - kDeleted.size());
            }
            return path;
        }
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace vq5::fs
