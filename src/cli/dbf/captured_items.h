// The items of an index as the engine's checker meets them on its walk through the tree,
// kept in that order: the comparison with the keys the table pass gathered then runs over
// memory, with no second walk through the file. Appending as they come is cheap; looking
// each record's key up happens afterwards, with the lookups of the items ahead already
// on their way from memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/dbf/table_check.h"

namespace vq5::dbf_tool {

class CapturedItems {
  public:
    // Room for `expected` items of `key_size` bytes, taken only as they come.
    CapturedItems(std::size_t key_size, std::uint32_t expected);

    void add(std::string_view key, std::uint32_t recno);

    // True when the items are exactly the gathered keys: each of records 1..count once,
    // under its own key. Anything else is for the plain comparison to describe.
    bool match(const RecordKeys& keys, std::uint32_t count) const;

  private:
    std::size_t key_size_;
    bool clean_ = true;  // every key of the right size
    std::vector<std::uint32_t> recnos_;
    std::string keys_;
};

}  // namespace vq5::dbf_tool
