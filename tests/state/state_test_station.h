// A station for the state tests: a session whose working directory is a throw-away folder,
// with a clock standing on a fixed day, and helpers to build and read settings-store bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/fs/fs_test_tree.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/date.h"
#include "platform/session/session.h"

namespace vq5::state::testing {

inline JulianDay day(int y, int m, int d) {
    return *make_date(y, m, d);
}

struct TestStation {
    explicit TestStation(JulianDay today = day(2024, 5, 20))
        : session(fs::PathResolver(tree.root(), tree.root() + "/local"),
                  std::make_unique<FixedClock>(today, 8 * 3600)) {}

    fs::testing::TestTree tree;
    Session session;
};

// The 32 bytes of a record header as the store layout lays them out, written out byte by byte
// so the tests do not reuse the encoder they check.
inline std::string record_header(std::string_view name, std::uint8_t kind, std::uint8_t low,
                                 std::uint8_t high) {
    std::string h(32, '\0');
    h.replace(0, name.size(), name);
    h[11] = static_cast<char>(kind);
    h[16] = static_cast<char>(low);
    h[17] = static_cast<char>(high);
    return h;
}

// A text record the way the layout stores it: length + 1 in two bytes, the text, a zero.
inline std::string text_record(std::string_view name, std::string_view text) {
    const std::size_t stored = text.size() + 1;
    return record_header(name, 0xC3, static_cast<std::uint8_t>(stored & 0xFF),
                         static_cast<std::uint8_t>(stored >> 8)) +
           std::string(text) + std::string(1, '\0');
}

// Bytes given as hex pairs separated by blanks: "00 00 2c 40".
inline std::string hex(std::string_view pairs) {
    std::string out;
    for (std::size_t i = 0; i + 2 <= pairs.size(); i += 3) {
        out.push_back(static_cast<char>(std::stoi(std::string(pairs.substr(i, 2)), nullptr, 16)));
    }
    return out;
}

}  // namespace vq5::state::testing
