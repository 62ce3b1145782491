/*
 * Carries out file tests, deletes, renames, copies and flushes on DOS-style names, first resolving
 * each to a POSIX path through a PathResolver. Before a file is unlinked or renamed,
 * claim_for_removal opens it with the exclusive share mode, so a file that another open holds
 * gives in_use. The SharedFile it returns must stay alive until the unlink or rename is done,
 * which is why each caller keeps it in a local or in a vector. rename_file skips the claim for
 * folders, and delete_file skips it for dangling links. Copies read through a shared open and
 * write through an exclusive one.
 */
#include "platform/fs/file_ops.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <vector>

#include "platform/fs/fd_io.h"
#include "platform/fs/shared_file.h"

namespace vq5::fs {

namespace {

// Follows symbolic links. On failure it gives nullopt and leaves errno as stat set it, which
// rename_file then reads.
std::optional<struct stat> stat_of(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return st;
}

// Two paths name one file when their device and inode numbers match, whatever their spelling or
// links.
bool same_file(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Holds path with the exclusive share mode while it is deleted or renamed, so no station has
// it open meanwhile. A file we may not open for writing can still be removed by the folder's
// permissions: then the share-mode byte is only tested, not held.
Result<SharedFile> claim_for_removal(std::string_view what, const std::string& path) {
    Result<SharedFile> held = SharedFile::open(path, ShareMode::exclusive, Access::read_write);
    if (held) return held;
    const Error& error = held.error();
    // Another open holds the share mode, so this is reported under this operation's name as
    // in_use.
    if (error.kind == ErrorKind::in_use) {
        return make_error(ErrorKind::in_use, what, path, "file in use");
    }
    // Only a refusal for permission or for a read-only mount falls through to the probe below. Any
    // other open failure, such as a missing file or a folder, is passed on with context.
    if (error.kind != ErrorKind::io_error ||
        (error.sys_errno != EACCES && error.sys_errno != EPERM && error.sys_errno != EROFS)) {
        return in_context(what, error);
    }
    // Tests through a read-only open whether any open holds the share-mode byte, without taking
    // it.
    Result<bool> free = share_mode_is_free(path);
    if (!free) return in_context(what, free.error());
    if (!free.value()) return make_error(ErrorKind::in_use, what, path, "file in use");
    // An empty SharedFile holds nothing, and callers keep it exactly as they keep a real claim.
    return SharedFile();
}

// Copies in 64 KiB pieces until read() returns 0 at end of file. A read interrupted by a signal is
// retried, and the first read or write error ends the copy with the target partly written.
Status copy_bytes(int from_fd, const std::string& from, int to_fd, const std::string& to) {
    std::vector<char> buffer(64 * 1024);
    for (;;) {
        ssize_t got = ::read(from_fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            return errno_error("read", from, errno);
        }
        if (got == 0) return {};
        if (Status put = write_all(
                to_fd, std::string_view(buffer.data(), static_cast<std::size_t>(got)), to);
            !put) {
            return put;
        }
    }
}

}  // namespace

// A name that cannot be resolved counts as absent. stat follows links, so a link to a file is a
// file and a dangling link is not.
bool file_exists(const PathResolver& paths, std::string_view name) {
    Result<std::string> path = paths.resolve(name);
    if (!path) return false;
    std::optional<struct stat> st = stat_of(path.value());
    return st && !S_ISDIR(st->st_mode);
}

// Like file_exists, but only a folder, or a link to one, counts.
bool folder_exists(const PathResolver& paths, std::string_view name) {
    Result<std::string> path = paths.resolve(name);
    if (!path) return false;
    std::optional<struct stat> st = stat_of(path.value());
    return st && S_ISDIR(st->st_mode);
}

Status delete_file(const PathResolver& paths, std::string_view name) {
    Result<std::string> resolved = paths.resolve(name);
    if (!resolved) return resolved.error();
    const std::string& path = resolved.value();
    struct stat st {};
    // Uses lstat rather than stat, so a symbolic link is deleted itself and never the file it
    // leads to. A missing name gives not_found.
    if (::lstat(path.c_str(), &st) != 0) return errno_error("delete", path, errno);
    if (S_ISDIR(st.st_mode)) return make_error(ErrorKind::io_error, "delete", path, "is a folder");

    // A link that leads nowhere has no open file to hold.
    const bool dangling = S_ISLNK(st.st_mode) && !stat_of(path);
    // Claiming a live link opens the file it leads to, so the target's share mode decides. held
    // keeps the claim until after the unlink.
    Result<SharedFile> held = dangling ? SharedFile() : claim_for_removal("delete", path);
    if (!held) return held.error();
    if (::unlink(path.c_str()) != 0) return errno_error("delete", path, errno);
    return {};
}

// Works in two passes. Every claim is taken first and kept in claims, which holds each lock until
// the function returns. Only then are the renames done, in the order given. A rename that fails
// returns at once, and the renames before it stay done.
Status rename_over_at(const std::vector<std::pair<std::string, std::string>>& moves) {
    std::vector<SharedFile> claims;
    for (const auto& [from, to] : moves) {
        Result<SharedFile> source = claim_for_removal("rename", from);
        if (!source) return source.error();
        claims.push_back(std::move(source.value()));
        // A target that does not exist yet has nothing to claim.
        if (!stat_of(to)) continue;
        Result<SharedFile> target = claim_for_removal("replace", to);
        if (!target) return target.error();
        claims.push_back(std::move(target.value()));
    }
    for (const auto& [from, to] : moves) {
        if (::rename(from.c_str(), to.c_str()) != 0) {
            return errno_error("rename " + from + " to", to, errno);
        }
    }
    return {};
}

// The file is opened read-only only to get a descriptor for fsync.
Status flush_file(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno_error("open", path, errno);
    const int rc = ::fsync(fd);
    // errno is saved before close(), which may overwrite it.
    const int err = errno;
    ::close(fd);
    if (rc != 0) return errno_error("flush", path, err);
    return {};
}

Status flush_folder(const std::string& folder_path) {
    const int fd = ::open(folder_path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return errno_error("open folder", folder_path, errno);
    const int rc = ::fsync(fd);
    const int err = errno;
    ::close(fd);
    // Some file systems (and network mounts) cannot flush a folder; their renames are as safe
    // as they make them.
    if (rc != 0 && err != EINVAL && err != ENOTSUP)
        return errno_error("flush folder", folder_path, err);
    return {};
}

Status rename_file(const PathResolver& paths, std::string_view from, std::string_view to) {
    Result<std::string> resolved_from = paths.resolve(from);
    if (!resolved_from) return resolved_from.error();
    const std::string& source = resolved_from.value();
    // Follows links. A missing source gives not_found through errno.
    std::optional<struct stat> source_st = stat_of(source);
    if (!source_st) return errno_error("rename", source, errno);

    // Checked first, so a name that is empty or ends in "." or ".." fails as bad_name. Its leaf is
    // the spelling asked for, after trimming.
    Result<FolderAndLeaf> target_parts = paths.resolve_folder(to);
    if (!target_parts) return target_parts.error();
    Result<std::string> resolved_to = paths.resolve(to);
    if (!resolved_to) return resolved_to.error();
    std::string target = resolved_to.value();
    bool case_change = false;
    // The target lookup ignores case, so an existing hit may be the source itself. For example,
    // source /w/AS.DBF and to "as.dbf" resolve to the same inode, the target becomes /w/as.dbf,
    // and the rename changes only the spelling.
    if (std::optional<struct stat> target_st = stat_of(target)) {
        if (!same_file(*source_st, *target_st)) {
            return make_error(ErrorKind::already_exists, "rename to", target, "file exists");
        }
        // The same file under another spelling: the new spelling is the one asked for.
        target = join_path(target_parts.value().folder, target_parts.value().leaf);
        // The spelling is the same too, so there is nothing to rename.
        if (target == source) return {};
        case_change = true;
    }

    // Folders have no share mode; only files are claimed.
    Result<SharedFile> held =
        S_ISDIR(source_st->st_mode) ? SharedFile() : claim_for_removal("rename", source);
    if (!held) return held.error();

    // RENAME_NOREPLACE makes the kernel refuse an existing target with EEXIST. A case change skips
    // it and goes to rename(), and so does a kernel or file system that rejects the flag with
    // EINVAL or ENOSYS.
    int rc = case_change ? -1
                         : ::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(),
                                       RENAME_NOREPLACE);
    if (case_change || (rc != 0 && (errno == EINVAL || errno == ENOSYS))) {
        rc = ::rename(source.c_str(), target.c_str());
    }
    if (rc != 0) {
        // errno comes from whichever rename call ran last.
        if (errno == EEXIST) {
            return make_error(ErrorKind::already_exists, "rename to", target, "file exists");
        }
        return errno_error("rename " + source + " to", target, errno);
    }
    return {};
}

Status copy_file(const PathResolver& paths, std::string_view from, std::string_view to) {
    Result<std::string> source = paths.resolve(from);
    if (!source) return source.error();
    Result<std::string> target = paths.resolve(to);
    if (!target) return target.error();

    // A shared read-only open lets other readers keep the file, while an exclusive holder gives
    // in_use.
    Result<SharedFile> in = SharedFile::open(source.value(), ShareMode::shared, Access::read_only);
    if (!in) return in_context("copy", in.error());
    struct stat source_st {};
    // fstat on the open descriptor, so the inode and mode are those of the file actually being
    // read.
    if (::fstat(in.value().fd(), &source_st) != 0) {
        return errno_error("copy", source.value(), errno);
    }
    if (std::optional<struct stat> target_st = stat_of(target.value())) {
        // Copying onto the same inode, through any spelling or link, is refused before the target
        // is opened.
        if (same_file(source_st, *target_st)) {
            return make_error(ErrorKind::bad_name, "copy", target.value(), "copy onto itself");
        }
    }
    // Opened exclusively. SharedFile::create empties the file only once the share mode is held.
    Result<SharedFile> out = SharedFile::create(target.value(), ShareMode::exclusive);
    if (!out) return in_context("copy", out.error());
    if (Status copied =
            copy_bytes(in.value().fd(), source.value(), out.value().fd(), target.value());
        !copied) {
        return copied;
    }
    // The permission bits follow the source, including setuid, setgid and sticky (07777). The file
    // type bits are masked off.
    if (::fchmod(out.value().fd(), source_st.st_mode & 07777) != 0) {
        return errno_error("copy mode to", target.value(), errno);
    }
    return {};
}

}  // namespace vq5::fs
