/*
 * Wraps fcntl with F_OFD_SETLK to take and drop non-blocking open-file-description locks on one
 * byte range.
 */
#include "platform/fs/ofd_lock.h"

#include <fcntl.h>

#include <cerrno>

namespace vq5::fs {

namespace {

bool set_lock(int fd, short type, std::uint64_t offset, std::uint64_t length) {
    struct flock fl {};
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = static_cast<off_t>(offset);
    // A length of 0 reaches to the end of the file, as fcntl defines it.
    fl.l_len = static_cast<off_t>(length);
    fl.l_pid = 0;  // required by F_OFD_* locks
    int rc;
    // Only a call interrupted by a signal is retried. A conflict fails at once, with errno set to
    // EAGAIN or EACCES.
    do {
        rc = fcntl(fd, F_OFD_SETLK, &fl);
    } while (rc == -1 && errno == EINTR);
    return rc == 0;
}

}  // namespace

bool try_ofd_lock(int fd, std::uint64_t offset, std::uint64_t length, LockKind kind) {
    return set_lock(fd, kind == LockKind::write ? F_WRLCK : F_RDLCK, offset, length);
}

void ofd_unlock(int fd, std::uint64_t offset, std::uint64_t length) {
    // The result is ignored.
    set_lock(fd, F_UNLCK, offset, length);
}

}  // namespace vq5::fs
