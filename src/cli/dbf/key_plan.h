// The common shapes of an index key read straight from a record's bytes: text fields joined
// by '+', DTOS of a date field, and the choice between a text field and a fixed text that
// the month's lines use ("rd+nrd+lp", "DTOS(data)+mag+indeks",
// "DTOS(data)+IIF(r_p="P","A",r_p)+s_z+rd+nrd+lp"). For a text field the key holds its
// bytes as they are; for a valid or blank date DTOS gives the field's own eight bytes; a
// choice compares the field's bytes with the text as the key expression does ('=' asks
// the field to begin with it, '==' to be it) and gives the chosen branch padded to the
// wider of the two. The check gathers a key for every record of every index, and this way
// spares the general evaluation for nearly all of them; any other shape, and a date field
// that holds no date, goes through the key expression itself.
#pragma once

#include <optional>
#include <string>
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
    // out undefined, when the record needs the general evaluation. `dates_sound` tells that
    // every date field of the record was already found a real date or blank.
    bool key(std::string_view record, char* out, bool dates_sound = false) const;

  private:
    // Where bytes come from: a text field of the record, or a fixed text.
    struct Bytes {
        std::size_t offset = 0;  // in the record, for a field
        std::size_t width = 0;
        std::string fixed;  // the text itself, for a literal
        bool literal = false;
    };
    struct Part {
        enum class Kind { text, date, choice } kind = Kind::text;
        Bytes bytes;            // text and date: the field; choice: the field compared
        std::string compared;   // choice: the text it is compared with
        bool exact = false;     // choice: '==' rather than '='
        Bytes yes, no;          // choice: the branches
        std::size_t width = 0;  // what the part adds to the key
        std::size_t at = 0;     // where in the key
    };
    // Record bytes that go into the key as they are: neighbouring fields that stand side by
    // side in the key too make one copy.
    struct Copy {
        std::size_t from = 0;  // in the record
        std::size_t to = 0;    // in the key
        std::size_t length = 0;
    };

    static std::optional<Part> make_part(std::string_view term, const table::Table& table);

    std::vector<Part> parts_;
    std::vector<Copy> copies_;
    std::vector<std::size_t> dates_;    // record offsets of the DTOS fields
    std::vector<std::size_t> choices_;  // parts that choose
    std::size_t key_size_ = 0;
};

}  // namespace vq5::dbf_tool
