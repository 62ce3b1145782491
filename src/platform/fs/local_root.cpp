/*
 * Finds the station's local root from the environment or the password database, and finds the
 * process's working directory.
 */
#include "platform/fs/local_root.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace vq5::fs {

namespace {

std::string home_from_password_entry() {
    // sysconf returns -1 when there is no fixed limit, and 16384 bytes are used then.
    long hint = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(hint > 0 ? static_cast<std::size_t>(hint) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 &&
        found != nullptr && found->pw_dir != nullptr) {
        return found->pw_dir;
    }
    // When no home folder can be found, /tmp is used as the base.
    return "/tmp";
}

}  // namespace

std::string local_root_from(const char* vq5_local, const char* home) {
    if (vq5_local != nullptr && *vq5_local != '\0') return vq5_local;
    std::string base = (home != nullptr && *home != '\0') ? home : home_from_password_entry();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/.local/state/vq5";
}

std::string local_root_from_env() {
    return local_root_from(std::getenv("VQ5_LOCAL"), std::getenv("HOME"));
}

std::string current_directory() {
    std::vector<char> buffer(4096);
    // Doubles the buffer while getcwd reports ERANGE: 4096, 8192 and so on, up to 2 MiB as the
    // last size tried. Any other failure gives ".".
    while (::getcwd(buffer.data(), buffer.size()) == nullptr) {
        if (errno != ERANGE || buffer.size() > (1u << 20)) return ".";
        buffer.resize(buffer.size() * 2);
    }
    return buffer.data();
}

}  // namespace vq5::fs
