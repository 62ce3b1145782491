#include "platform/fs/shared_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <cerrno>
#include <utility>

namespace vq5::fs {

namespace {

// File system magic numbers of the mounts where the server enforces share modes itself.
constexpr long kNfsMagic = 0x6969;
constexpr long kSmbMagic = 0x517B;
constexpr long kSmb2Magic = static_cast<long>(0xFE534D42UL);
constexpr long kCifsMagic = static_cast<long>(0xFF534D42UL);

bool on_network_mount(const std::string& path) {
    struct statfs info {};
    if (::statfs(path.c_str(), &info) != 0) {
        std::size_t slash = path.find_last_of('/');
        std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
        if (::statfs(folder.c_str(), &info) != 0) return false;
    }
    const long type = static_cast<long>(info.f_type);
    return type == kNfsMagic || type == kSmbMagic || type == kSmb2Magic || type == kCifsMagic;
}

Error open_error(const std::string& path, int err) {
    // A server that refuses an open for sharing says so with one of these; locally EACCES is
    // a permission, and only the server's word means "try again later".
    if (err == EBUSY || err == ETXTBSY || (err == EACCES && on_network_mount(path))) {
        Error error = make_error(ErrorKind::in_use, "open", path, "file in use");
        error.sys_errno = err;
        return error;
    }
    return errno_error("open", path, err);
}

int open_retrying(const std::string& path, int flags, unsigned perms) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC, static_cast<mode_t>(perms));
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Takes the share mode on a freshly opened fd; closes it when that fails.
Status take_share_mode(int fd, const std::string& path, ShareMode mode) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        int err = errno;
        ::close(fd);
        return errno_error("open", path, err);
    }
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return make_error(ErrorKind::io_error, "open", path, "is a folder");
    }
    LockKind kind = mode == ShareMode::exclusive ? LockKind::write : LockKind::read;
    if (!try_ofd_lock(fd, kShareModeLockOffset, 1, kind)) {
        int err = errno;
        ::close(fd);
        if (err == EAGAIN || err == EACCES) {
            return make_error(ErrorKind::in_use, "open", path, "file in use");
        }
        return errno_error("lock", path, err);
    }
    return {};
}

}  // namespace

SharedFile::SharedFile(int fd, std::string path, ShareMode mode)
    : fd_(fd), path_(std::move(path)), mode_(mode) {}

SharedFile::SharedFile(SharedFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)), mode_(other.mode_) {}

SharedFile& SharedFile::operator=(SharedFile&& other) noexcept {
    if (this != &other) {
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
        mode_ = other.mode_;
    }
    return *this;
}

SharedFile::~SharedFile() {
    close();
}

bool SharedFile::share() {
    if (mode_ == ShareMode::shared) return true;
    // A read lock over our own write lock on the same open file replaces it in one step.
    if (!try_ofd_lock(fd_, kShareModeLockOffset, 1, LockKind::read)) return false;
    mode_ = ShareMode::shared;
    return true;
}

bool SharedFile::make_exclusive() {
    if (fd_ < 0) return false;
    if (mode_ == ShareMode::exclusive) return true;
    // The kernel checks the other opens' locks and converts ours under one lock of its own:
    // either the write lock replaces the read lock, or the read lock stays untouched.
    if (!try_ofd_lock(fd_, kShareModeLockOffset, 1, LockKind::write)) return false;
    mode_ = ShareMode::exclusive;
    return true;
}

void SharedFile::close() {
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

Result<SharedFile> SharedFile::open(const std::string& path, ShareMode mode, Access access) {
    const bool writing = mode == ShareMode::exclusive || access == Access::read_write;
    int fd = open_retrying(path, writing ? O_RDWR : O_RDONLY, 0);
    if (fd < 0) return open_error(path, errno);
    if (Status taken = take_share_mode(fd, path, mode); !taken) return taken.error();
    return SharedFile(fd, path, mode);
}

Result<SharedFile> SharedFile::create(const std::string& path, ShareMode mode, unsigned perms) {
    int fd = open_retrying(path, O_RDWR | O_CREAT, perms);
    if (fd < 0) return open_error(path, errno);
    if (Status taken = take_share_mode(fd, path, mode); !taken) return taken.error();
    SharedFile file(fd, path, mode);
    if (::ftruncate(fd, 0) != 0) return errno_error("empty", path, errno);
    return file;
}

bool SharedFile::try_lock(std::uint64_t offset, std::uint64_t length, LockKind kind) const {
    return fd_ >= 0 && try_ofd_lock(fd_, offset, length, kind);
}

void SharedFile::unlock(std::uint64_t offset, std::uint64_t length) const {
    if (fd_ >= 0) ofd_unlock(fd_, offset, length);
}

Result<bool> share_mode_is_free(const std::string& path) {
    int fd = open_retrying(path, O_RDONLY, 0);
    if (fd < 0) return open_error(path, errno);
    struct flock probe {};
    probe.l_type = F_WRLCK;
    probe.l_whence = SEEK_SET;
    probe.l_start = static_cast<off_t>(kShareModeLockOffset);
    probe.l_len = 1;
    probe.l_pid = 0;
    int rc = ::fcntl(fd, F_OFD_GETLK, &probe);
    int err = errno;
    ::close(fd);
    if (rc != 0) return errno_error("test lock of", path, err);
    return probe.l_type == F_UNLCK;
}

}  // namespace vq5::fs
