#include "tasks/posting/line_number.h"

#include "platform/runtime/text.h"

namespace vq5::tasks::posting {

namespace {

constexpr int kLastNumbered = 999;
constexpr unsigned char kRestart = '0';

}  // namespace

std::string next_line_number(std::string_view previous) {
    std::string lp = pad_right(previous.substr(0, 3), 3);
    for (int i = 2; i >= 0; --i) {
        const auto byte = static_cast<unsigned char>(lp[static_cast<std::size_t>(i)]);
        if (byte < 255) {
            lp[static_cast<std::size_t>(i)] = static_cast<char>(byte + 1);
            return lp;
        }
        // The first byte has nothing left to carry into: it starts again at the lowest byte.
        lp[static_cast<std::size_t>(i)] = static_cast<char>(i == 0 ? 0 : kRestart);
    }
    return lp;
}

std::string LP(int line, std::string_view previous) {
    if (line <= kLastNumbered) return pad_left(std::to_string(line), 3);
    return next_line_number(previous);
}

}  // namespace vq5::tasks::posting
