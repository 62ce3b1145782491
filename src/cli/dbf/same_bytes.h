// Whether two runs of bytes are equal, compared in place a word at a time: the check
// compares a few short keys for every record, where a library call costs more than the
// comparison itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace vq5::dbf_tool {

inline bool same_bytes(const char* a, const char* b, std::size_t n) {
    if (n < 8) {
        for (std::size_t i = 0; i < n; ++i)
            if (a[i] != b[i]) return false;
        return true;
    }
    std::uint64_t x, y;
    for (std::size_t i = 0; i + 8 < n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
    }
    // The last eight bytes, overlapping what was compared already.
    std::memcpy(&x, a + n - 8, 8);
    std::memcpy(&y, b + n - 8, 8);
    return x == y;
}

}  // namespace vq5::dbf_tool
