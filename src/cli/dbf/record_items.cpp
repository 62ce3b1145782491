#include "cli/dbf/record_items.h"

namespace vq5::dbf_tool {

RecordItems::RecordItems(std::size_t key_size, std::uint32_t count)
    : key_size_(key_size),
      count_(count),
      at_(table::make_bulk<const char*>(std::size_t{count} + 1)) {
    // The bulk block comes zeroed: no record has been met.
}

void RecordItems::add(std::string_view key, std::uint32_t recno) {
    if (key.size() != key_size_) sound_ = false;
    if (!sound_) return;
    Pending& slot = pending_[added_ % kBehind];
    if (added_ >= kBehind) place(slot);
    slot = Pending{key.data(), recno};
    if (recno != 0 && recno <= count_) __builtin_prefetch(&at_[recno], 1);
    ++added_;
}

void RecordItems::place(const Pending& item) {
    ++items_;
    if (item.recno == 0 || item.recno > count_ || at_[item.recno] != nullptr) {
        sound_ = false;
        return;
    }
    at_[item.recno] = item.key;
}

void RecordItems::hold(table::NtxFileImage image) {
    // The items still waiting are placed in the order they came.
    for (std::uint64_t i = added_ > kBehind ? added_ - kBehind : 0; sound_ && i < added_; ++i)
        place(pending_[i % kBehind]);
    image_ = std::move(image);
}

}  // namespace vq5::dbf_tool
