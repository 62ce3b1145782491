/*
 * Wraps pread and write so interrupted or short transfers are taken up again: read_at stops early
 * only at end of file, write_all only on an error.
 */
#include "platform/fs/fd_io.h"

#include <unistd.h>

#include <cerrno>

namespace vq5::fs {

Result<std::string> read_at(int fd, const std::string& path, std::int64_t offset,
                            std::size_t length) {
    std::string block(length, '\0');
    std::size_t got = 0;
    while (got < length) {
        // pread leaves the file's own offset unmoved, so reads at any offset do not disturb each
        // other.
        const ssize_t n = ::pread(fd, block.data() + got, length - got,
                                  static_cast<off_t>(offset) + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno_error("read", path, errno);
        // End of file: the block is cut down to the bytes read, possibly none.
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    block.resize(got);
    return block;
}

Status write_all(int fd, std::string_view bytes, const std::string& path, std::string_view what) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno_error(what, path, errno);
        }
        // A short write leaves the rest for the next turn.
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return {};
}

}  // namespace vq5::fs
