// The common shape of an index key - text fields joined by '+', and DTOS of a date field
// ("rd+nrd+lp", "DTOS(data)+rd+nrd") - read straight from a record's bytes: for a text field
// the key holds its bytes as they are, for a valid or blank date DTOS gives the field's own
// eight bytes. The check gathers a key for every record of every index, and this way
// spares the general evaluation for nearly all of them; any other shape, and a date field
// that holds no date, goes through the key expression itself.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/table/table.h"

namespace vq5::dbf_tool {

class KeyPlan {
  public:
    // nullopt when the key has another shape or names fields the table lacks.
    static std::optional<KeyPlan> make(std::string_view key_text, const table::Table& table);

    std::size_t key_size() const { return key_size_; }
    // Writes the key of `record` (the whole record, deletion flag first) to out; false, with
    // out undefined, when the record needs the general evaluation.
    bool key(std::string_view record, char* out) const;

  private:
    struct Part {
        std::size_t offset;  // in the record
        std::size_t width;
        bool date;
    };
    std::vector<Part> parts_;
    std::size_t key_size_ = 0;
};

}  // namespace vq5::dbf_tool
