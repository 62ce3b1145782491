/*
 * Chooses the name for per-computer settings: COMPUTERNAME when set and not empty, else the host
 * name, or empty when gethostname fails.
 */
#include "platform/fs/computer_name.h"

#include <unistd.h>

#include <cstdlib>

namespace vq5::fs {

std::string computer_name_from(const char* computername, const std::string& host_name) {
    if (computername != nullptr && *computername != '\0') return computername;
    return host_name;
}

std::string computer_name() {
    const char* from_env = std::getenv("COMPUTERNAME");
    if (from_env != nullptr && *from_env != '\0') return from_env;
    char host[256] = {};
    // One byte fewer than the buffer, so a cut-off name still ends in a zero.
    if (::gethostname(host, sizeof host - 1) != 0) return {};
    return computer_name_from(nullptr, host);
}

}  // namespace vq5::fs
