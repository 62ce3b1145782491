#include "ui/ini_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "platform/fs/shared_file.h"
#include "platform/runtime/text.h"

namespace vq5::ui {

namespace {

// Creates the file empty unless it is there. Never empties a file: two stations may find
// vat.ini missing at the same moment, or somebody may be copying one in.
fs::Status create_if_missing(const std::string& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        if (errno == EEXIST) return {};
        return fs::errno_error("create", path, errno);
    }
    ::close(fd);
    return {};
}

fs::Result<std::string> read_all(const fs::SharedFile& file) {
    std::string bytes;
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(file.fd(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return fs::errno_error("read", file.path(), errno);
        }
        if (n == 0) return bytes;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
}

// Shared, as every station reads the one vat.ini; a file held exclusively elsewhere fails
// as in_use and reads as empty, like any other file that cannot be read.
fs::Result<std::string> read_or_create(const fs::PathResolver& paths, std::string_view name) {
    fs::Result<std::string> path = paths.resolve(name);
    if (!path) return path.error();
    auto opened = fs::SharedFile::open(path.value(), fs::ShareMode::shared, fs::Access::read_only);
    if (!opened && opened.error().kind == fs::ErrorKind::not_found) {
        if (fs::Status made = create_if_missing(path.value()); !made) return made.error();
        opened = fs::SharedFile::open(path.value(), fs::ShareMode::shared, fs::Access::read_only);
    }
    if (!opened) return opened.error();
    return read_all(opened.value());
}

}  // namespace

std::optional<TINIFILE> TINIFILE::New(const fs::PathResolver& paths, std::string_view file_name) {
    if (trim(file_name).empty()) {
        std::fputs("No filename passed to TIniFILE_X():New()\n", stderr);
        return std::nullopt;
    }
    fs::Result<std::string> bytes = read_or_create(paths, file_name);
    if (!bytes) {
        TINIFILE unread(std::string(file_name), {});
        unread.read_error_ = bytes.error();
        return unread;
    }
    return TINIFILE(std::string(file_name), parse_ini(bytes.value()));
}

Value TINIFILE::ReadString(std::string_view section, std::string_view key,
                           const Value& default_value) const {
    const std::optional<std::string_view> found = contents_.find(section, key);
    return found ? Value::text(std::string(*found)) : default_value;
}

}  // namespace vq5::ui
