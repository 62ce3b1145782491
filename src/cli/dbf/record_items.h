// The items of an index as the engine's checker meets them on its walk through the tree,
// placed by record number: for each record, where the index holds its key in the file image
// the checker read (kept with them). The pass over the table then compares each record's
// key, as the record comes by, with the one the index holds for it, so the table's keys are
// never kept. Anything other than every record once under its own key is left for the
// plain comparison to describe.
#pragma once

#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/table/bulk_memory.h"
#include "platform/table/ntx_checker.h"

namespace vq5::dbf_tool {

class RecordItems {
  public:
    // Memory a record takes beside the file image.
    static constexpr std::size_t kBytesPerRecord = sizeof(const char*);

    // Records 1..count, keys of `key_size` bytes.
    RecordItems(std::size_t key_size, std::uint32_t count);

    // An item met on the walk; its key points into the image `hold` is given once the walk
    // is over.
    void add(std::string_view key, std::uint32_t recno);
    void hold(table::NtxFileImage image);

    // Whether the walk gave each record exactly once (then key_of() stands for every record).
    bool complete() const { return sound_ && image_ && items_ == count_; }
    std::size_t key_size() const { return key_size_; }
    // The key the index holds for record r (1..count), once complete().
    const char* key_of(std::uint32_t r) const { return at_[r]; }
    // A record's key differs from what the index holds for it; safe from any thread.
    void differs() { differs_.store(true, std::memory_order_relaxed); }

    // Once the pass compared every record: the index holds exactly the records' keys.
    bool matched() const { return complete() && !differs_.load(std::memory_order_relaxed); }

  private:
    // Items come in key order and land anywhere among the records: each is placed a few
    // items later, its place asked for from memory when it comes.
    static constexpr std::size_t kBehind = 16;
    struct Pending {
        const char* key = nullptr;
        std::uint32_t recno = 0;
    };
    void place(const Pending& item);

    std::size_t key_size_;
    std::uint32_t count_;
    std::uint64_t items_ = 0;
    bool sound_ = true;  // every key of the right size, each record in range and met once
    table::BulkArray<const char*> at_;  // by record number; null until met
    Pending pending_[kBehind];
    std::uint64_t added_ = 0;  // items taken by add(), those placed included
    table::NtxFileImage image_;
    std::atomic<bool> differs_{false};
};

}  // namespace vq5::dbf_tool
