#include "cli/dbf/field_check.h"

#include <cstdint>
#include <cstring>

#include "cli/dbf/shown_bytes.h"
#include "platform/runtime/date.h"
#include "platform/table/dbt_memo.h"
#include "platform/table/field_codec.h"

namespace vq5::dbf_tool {

namespace {

// The shape parse_number_text reads: blanks, an optional '-' right before the digits, digits
// with at most one '.', at least one digit, blanks. Checked without converting, since every
// numeric field of every record passes here.
bool is_number_text(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    // Numbers stand right-aligned behind a run of blanks: skip it a word at a time.
    constexpr std::uint64_t kBlanks = 0x2020202020202020ULL;
    for (std::uint64_t word = 0; i + 8 <= n; i += 8) {
        std::memcpy(&word, bytes.data() + i, 8);
        if (word != kBlanks) break;
    }
    while (i < n && bytes[i] == ' ') ++i;
    if (i == n) return true;  // blank: an empty number
    if (bytes[i] == '-') ++i;
    bool digit = false;
    bool point = false;
    for (; i < n; ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            digit = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    while (i < n && bytes[i] == ' ') ++i;
    return i == n && digit;
}

bool all_of(std::string_view bytes, char c) {
    return bytes.find_first_not_of(c) == std::string_view::npos;
}

FieldIssue fault(const table::Field& field, std::string_view bytes, const char* kind) {
    return {Severity::fault,
            "field " + field.name + " holds " + quoted_bytes(bytes) + ", not " + kind};
}

std::optional<FieldIssue> check_memo(const table::Field& field, std::string_view bytes,
                                     const MemoBounds* memo) {
    if (all_of(bytes, ' ')) return std::nullopt;
    const std::optional<std::uint32_t> block = table::decode_memo_block(bytes);
    if (!block) return fault(field, bytes, "a memo block number");
    const std::string at =
        "field " + field.name + " points at memo block " + std::to_string(*block);
    if (*block < table::dbt::kFirstDataBlock)
        return FieldIssue{Severity::fault, at + ", the memo file's header"};
    if (memo == nullptr)
        return FieldIssue{Severity::fault, at + ", but the table has no memo file"};
    const std::uint64_t start = std::uint64_t{*block} * table::dbt::kBlockSize;
    if (start >= memo->file_size) {
        return FieldIssue{Severity::fault, at + ", outside the memo file (" +
                                               std::to_string(memo->file_size) + " bytes)"};
    }
    if (*block >= memo->next_free) {
        return FieldIssue{Severity::fault, at + ", at or past the memo file's next free block " +
                                               std::to_string(memo->next_free) +
                                               " (the next memo written overwrites it)"};
    }
    return std::nullopt;
}

}  // namespace

std::optional<FieldIssue> check_field(const table::Field& field, std::string_view bytes,
                                      const MemoBounds* memo) {
    switch (field.type) {
        case 'N':
        case 'F':
            if (is_number_text(bytes)) return std::nullopt;
            if (all_of(bytes, '*')) {
                return FieldIssue{Severity::note, "field " + field.name + " holds " +
                                                      quoted_bytes(bytes) +
                                                      ": a number that did not fit its field"};
            }
            return fault(field, bytes, "a number");
        case 'D':
            if (parse_yyyymmdd(bytes)) return std::nullopt;
            return fault(field, bytes, "a date (yyyymmdd or blank)");
        case 'L':
            if (bytes.size() == 1 &&
                std::string_view("TtYyFfNn? ").find(bytes[0]) != std::string_view::npos)
                return std::nullopt;
            return fault(field, bytes, "a logical");
        case 'M':
            return check_memo(field, bytes, memo);
        default:
            // Text holds any byte of the code page.
            return std::nullopt;
    }
}

std::optional<FieldIssue> check_deletion_flag(char flag) {
    if (flag == table::dbf::kLive || flag == table::dbf::kDeleted) return std::nullopt;
    return FieldIssue{Severity::fault, "deletion flag " + quoted_bytes(std::string_view(&flag, 1)) +
                                           " is neither blank nor '*'"};
}

}  // namespace vq5::dbf_tool
