/*
 * Replaces a file so readers see either the old or the new content. The bytes go to a fresh file
 * in the same folder, which takes the old file's mode and, under root, owner, is flushed and then
 * renamed over the target; the folder is flushed last so the rename survives a crash. On any
 * failure the temporary is removed and the first error returned.
 */
#include "platform/fs/atomic_replace.h"
#include "platform/fs/fd_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace vq5::fs {

namespace {

// Creates a file beside path that no one else uses; O_EXCL keeps two writers apart.
int create_temporary(const std::string& path, std::string& temp_path) {
    std::size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    // For /data/parametr.mem and process 1234, the first try is /data/.parametr.mem.1234-0.tmp;
    // only a name already taken moves on to the next number.
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp_path = folder + "." + base + "." + std::to_string(::getpid()) + "-" +
                    std::to_string(attempt) + ".tmp";
        int fd = ::open(temp_path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Gives the new file what the old one had, so other stations keep their access to it.
Status take_over_attributes(int fd, const std::string& old_path, const std::string& temp_path) {
    struct stat old {};
    if (::stat(old_path.c_str(), &old) != 0) {
        // No old file: the new one keeps the mode open() gave it under the umask.
        return errno == ENOENT ? Status() : errno_error("stat", old_path, errno);
    }
    // Only root may give a file to another owner, so others keep their own ownership.
    if (::geteuid() == 0 && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
        return errno_error("set owner of", temp_path, errno);
    }
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits.
    if (::fchmod(fd, old.st_mode & 07777) != 0) return errno_error("set mode of", temp_path, errno);
    return {};
}

Status write_temporary(int fd, const std::string& path, const std::string& temp_path,
                       std::string_view content) {
    if (Status written = write_all(fd, content, temp_path); !written) return written;
    // Attributes come before the flush and the rename, so no reader ever sees the new file with
    // the wrong permissions.
    if (Status taken = take_over_attributes(fd, path, temp_path); !taken) return taken;
    if (::fsync(fd) != 0) return errno_error("flush", temp_path, errno);
    return {};
}

void sync_folder_of(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

Status replace_file_at(const std::string& path, std::string_view content) {
    std::string temp_path;
    int fd = create_temporary(path, temp_path);
    if (fd < 0) return errno_error("create temporary for", path, errno);
    Status written = write_temporary(fd, path, temp_path, content);
    // A close error counts only when nothing failed earlier, so the first error is the one
    // returned.
    if (::close(fd) != 0 && written) written = errno_error("close", temp_path, errno);
    if (written && ::rename(temp_path.c_str(), path.c_str()) != 0) {
        written = errno_error("replace", path, errno);
    }
    if (!written) {
        ::unlink(temp_path.c_str());
        return written;
    }
    // The new name must survive a crash as well as the new bytes.
    sync_folder_of(path);
    return {};
}

Status replace_file(const PathResolver& paths, std::string_view name, std::string_view content) {
    Result<std::string> path = paths.resolve(name);
    if (!path) return path.error();
    return replace_file_at(path.value(), content);
}

}  // namespace vq5::fs
