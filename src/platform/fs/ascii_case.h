// Letter case of single bytes and case-blind equality of names, as the stations' file system
// sees it: only A-Z and a-z have a case; code-page bytes (Polish letters) compare as they are.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/text.h"

namespace vq5::fs {

inline char ascii_upper(char c) {
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
}
inline char ascii_lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c;
}

// A whole text, A-Z only (the system's upper-casing).
inline std::string ascii_upper(std::string_view text) {
    return upper_az(text);
}

inline bool ascii_iequals(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_upper(a[i]) != ascii_upper(b[i])) return false;
    }
    return true;
}

}  // namespace vq5::fs
