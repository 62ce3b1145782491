// The items of an index as the engine's checker meets them on its walk through the tree,
// kept in that order: the comparison with the keys the table pass gathered then runs over
// memory, with no second walk through the file. Each item is its record number and where
// its key stands in the file image the checker read, which is kept with them. Looking each
// record's key up happens afterwards, with the lookups of the items ahead already on their
// way from memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/dbf/table_check.h"
#include "platform/table/ntx_checker.h"
#include "platform/table/task_pool.h"

namespace vq5::dbf_tool {

class CapturedItems {
  public:
    // Memory an item takes beside the file image.
    static constexpr std::size_t kBytesPerItem = sizeof(std::uint32_t) + sizeof(const char*);

    // Room for `expected` items with keys of `key_size` bytes, taken only as they come.
    CapturedItems(std::size_t key_size, std::uint32_t expected);

    // An item whose key points into the image `hold` is given once the walk is over.
    void add(std::string_view key, std::uint32_t recno);
    void hold(table::NtxFileImage image) { image_ = std::move(image); }

    // The comparison with the gathered keys of records 1..count, cut in `pieces` to run side
    // by side (the keys must stay in place until they ran).
    std::vector<table::Task> match_tasks(const RecordKeys& keys, std::uint32_t count,
                                         std::size_t pieces);
    // Once those ran: true when the items are exactly the gathered keys, each of records
    // 1..count once, under its own key. Anything else is for the plain comparison to describe.
    bool matched() const;

  private:
    struct Piece {
        std::size_t from = 0;
        std::size_t to = 0;
        bool sound = false;              // in range, once within the piece, its own key
        std::vector<std::uint64_t> met;  // a bit per record number
    };
    void match_piece(const RecordKeys& keys, std::uint32_t count, Piece& piece) const;

    std::size_t key_size_;
    bool clean_ = true;  // every key of the right size
    std::vector<std::uint32_t> recnos_;
    std::vector<const char*> keys_;
    table::NtxFileImage image_;
    bool complete_ = false;  // as many items as records
    std::vector<Piece> pieces_;
};

}  // namespace vq5::dbf_tool
