// An open file that holds its DOS share mode: a shared open keeps others from opening it
// exclusively, an exclusive open keeps everybody else out, on this station and on the others.
#pragma once

#include <cstdint>
#include <string>

#include "platform/fs/fs_result.h"
#include "platform/fs/ofd_lock.h"

namespace vq5::fs {

enum class ShareMode { shared, exclusive };
enum class Access { read_only, read_write };

// Owns a file descriptor and the share-mode lock byte taken through it; both go when the object
// is closed or destroyed. Opening never waits: a refusal for sharing comes back as
// ErrorKind::in_use and the caller decides whether to try again.
class SharedFile {
  public:
    // Opens an existing file. Errors: not_found; in_use when another open holds the file in a
    // conflicting mode (or a network server refused the open for sharing); io_error otherwise.
    // An exclusive open always opens for writing, since only a writer may hold it.
    static Result<SharedFile> open(const std::string& path, ShareMode mode, Access access);

    // Opens path for reading and writing, creating it with perms (less the umask) when missing,
    // takes the share mode and only then empties it, so a file another station has open is
    // never cut under it.
    static Result<SharedFile> create(const std::string& path, ShareMode mode,
                                     unsigned perms = 0666);

    SharedFile() = default;
    SharedFile(SharedFile&& other) noexcept;
    SharedFile& operator=(SharedFile&& other) noexcept;
    SharedFile(const SharedFile&) = delete;
    SharedFile& operator=(const SharedFile&) = delete;
    ~SharedFile();

    bool is_open() const { return fd_ >= 0; }
    int fd() const { return fd_; }
    const std::string& path() const { return path_; }
    ShareMode mode() const { return mode_; }

    // Byte-range locks for records, the file and appends; they never wait.
    bool try_lock(std::uint64_t offset, std::uint64_t length, LockKind kind) const;
    void unlock(std::uint64_t offset, std::uint64_t length) const;

    // Turns an exclusive open into a shared one without letting go of the file in between,
    // so no other station can slip in as if it were alone; false when that fails.
    bool share();

    // Turns a shared open into an exclusive one in place: the read lock on the share-mode byte
    // is raised to a write lock in one step, so the file is never let go in between and no
    // other open can slip in. Never waits: false at once while any other open (here or on
    // another station) holds the file, and the open stays shared as it was. The file must have
    // been opened for writing, as only a writer may hold it alone.
    bool make_exclusive();

    // Closes the file, dropping every lock taken through it.
    void close();

  private:
    SharedFile(int fd, std::string path, ShareMode mode);

    int fd_ = -1;
    std::string path_;
    ShareMode mode_ = ShareMode::shared;
};

// True when the share-mode byte of path is free for an exclusive open, i.e. nobody has the file
// open; for files this process may not open for writing (the lock itself needs write access).
// Errors: not_found, io_error.
Result<bool> share_mode_is_free(const std::string& path);

}  // namespace vq5::fs
