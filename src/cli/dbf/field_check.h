// Whether the bytes of one field (or a record's deletion flag) are a sound value of their
// type: what the check command asks of every field of every record. Stricter than the
// engine's reading, which takes a broken number as 0 and a broken date as empty so that a
// station keeps working; here such bytes are the damage to be found.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/table/dbf_format.h"

namespace vq5::dbf_tool {

// What a memo pointer may point at: blocks inside the file and below the next free block
// (from there on the next memo written overwrites what stands).
struct MemoBounds {
    std::uint64_t file_size = 0;
    std::uint32_t next_free = 0;
};

enum class Severity {
    fault,  // damage: the value cannot be read as its type
    note,   // readable but worth knowing (a number that did not fit its field)
};

struct FieldIssue {
    Severity severity;
    std::string what;
};

// nullopt when the bytes are sound. A memo field is checked against `memo` when given.
std::optional<FieldIssue> check_field(const table::Field& field, std::string_view bytes,
                                      const MemoBounds* memo);

// A number field's bytes as the engine's number reader takes them: blank, or a number with
// at most one point and a sign right before its digits, with blanks around.
bool is_number_text(std::string_view bytes);

// A date field's bytes as the engine writes them: a real date as yyyymmdd, or blanks.
bool is_date_text(std::string_view bytes);

// The deletion flag must be blank or '*': any other byte means the records are shifted or
// the block was never written (a zero-filled block after a power cut).
std::optional<FieldIssue> check_deletion_flag(char flag);

}  // namespace vq5::dbf_tool
