#include "cli/dbf/captured_items.h"

#include <cstring>

namespace vq5::dbf_tool {

namespace {

// How many items ahead a record's gathered key is asked for: enough to cover the wait for
// memory, since records come in key order, scattered over the gathered keys.
constexpr std::size_t kAhead = 16;

}  // namespace

CapturedItems::CapturedItems(std::size_t key_size, std::uint32_t expected) : key_size_(key_size) {
    recnos_.reserve(expected);
    keys_.reserve(std::size_t{expected} * key_size);
}

void CapturedItems::add(std::string_view key, std::uint32_t recno) {
    if (key.size() != key_size_) {
        clean_ = false;
        return;
    }
    recnos_.push_back(recno);
    keys_.append(key);
}

bool CapturedItems::match(const RecordKeys& keys, std::uint32_t count) const {
    if (!clean_ || recnos_.size() != count || keys.key_size != key_size_) return false;
    std::vector<bool> seen(std::size_t{count} + 1, false);
    for (std::size_t i = 0; i < recnos_.size(); ++i) {
        if (i + kAhead < recnos_.size()) {
            const std::uint32_t ahead = recnos_[i + kAhead];
            if (ahead != 0 && ahead <= count) __builtin_prefetch(keys.of(ahead).data());
        }
        const std::uint32_t r = recnos_[i];
        if (r == 0 || r > count || seen[r]) return false;
        seen[r] = true;
        if (std::memcmp(keys.of(r).data(), keys_.data() + i * key_size_, key_size_) != 0)
            return false;
    }
    // As many items as records, none twice: every record was met.
    return true;
}

}  // namespace vq5::dbf_tool
