// Running shell commands from the end-to-end tests: quoting for sh, and a command's output.
#pragma once

#include <array>
#include <cstdio>
#include <string>

namespace vq5::e2e {

inline std::string quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        if (c == '\'') {
            out += "'\\''";
        } else {
            out += c;
        }
    }
    return out + "'";
}

// Output (with standard error) of a shell command; its wait status in *status when asked.
inline std::string run(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = ::popen((command + " 2>&1").c_str(), "r");
    if (p == nullptr) return out;
    std::array<char, 4096> buffer{};
    std::size_t n;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0) out.append(buffer.data(), n);
    const int rc = ::pclose(p);
    if (status != nullptr) *status = rc;
    return out;
}

}  // namespace vq5::e2e
