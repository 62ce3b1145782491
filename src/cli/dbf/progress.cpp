/*
 * Each write returns the cursor to the line's start and erases to its end, so new text replaces
 * the old in place; shown_ tells clear() whether anything needs wiping.
 */
#include "cli/dbf/progress.h"

namespace vq5::dbf_tool {

namespace {
constexpr auto kInterval = std::chrono::milliseconds(200);
}

void Progress::update(const std::string& what, std::uint64_t done, std::uint64_t total) {
    if (!enabled_) return;
    const auto now = std::chrono::steady_clock::now();
    if (shown_ && now - last_ < kInterval) return;
    last_ = now;
    // An empty total counts as finished: 0 of 0 shows 100%.
    const std::uint64_t percent = total == 0 ? 100 : done * 100 / total;
    err_ << "\r\033[K" << what << ": " << percent << "%" << std::flush;
    shown_ = true;
}

void Progress::step(const std::string& what) {
    if (!enabled_) return;
    err_ << "\r\033[K" << what << std::flush;
    shown_ = true;
    last_ = std::chrono::steady_clock::now();
}

void Progress::clear() {
    if (!shown_) return;
    err_ << "\r\033[K" << std::flush;
    shown_ = false;
}

}  // namespace vq5::dbf_tool
