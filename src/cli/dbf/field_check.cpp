#include "cli/dbf/field_check.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "cli/dbf/shown_bytes.h"
#include "platform/runtime/date.h"
#include "platform/table/dbt_memo.h"
#include "platform/table/field_codec.h"

namespace vq5::dbf_tool {

namespace {

constexpr std::uint64_t kEachByte = 0x0101010101010101ULL;

// Bit 7 set in each byte of `word` that is no digit: digits become 0..9 once '0' is taken
// away, and adding 0x76 to the low seven bits carries into bit 7 from 10 on.
std::uint64_t not_digits(std::uint64_t word) {
    const std::uint64_t t = word ^ (0x30 * kEachByte);
    return (((t & (0x7F * kEachByte)) + 0x76 * kEachByte) | t) & (0x80 * kEachByte);
}

// The shape parse_number_text reads: blanks, an optional '-' right before the digits, digits
// with at most one '.', at least one digit, blanks. Checked without converting, since every
// numeric field of every record passes here: the usual shape (right-aligned, nothing after
// the digits) eight bytes at a time, anything else byte by byte.
bool is_number_text_slowly(std::string_view bytes, std::size_t i) {
    const std::size_t n = bytes.size();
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
            if (is_date_text(bytes)) return std::nullopt;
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

bool is_number_text(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    // Numbers stand right-aligned behind a run of blanks: skip it a word at a time, the
    // last word being the field's last eight bytes.
    constexpr std::uint64_t kBlanks = 0x20 * kEachByte;
    if (n < 8) {
        while (i < n && bytes[i] == ' ') ++i;
    } else {
        for (;;) {
            const std::size_t from = std::min(i, n - 8);
            std::uint64_t word;
            std::memcpy(&word, bytes.data() + from, 8);
            const std::uint64_t other = (word ^ kBlanks) & (~std::uint64_t{0} << (8 * (i - from)));
            if (other != 0) {
                i = from + static_cast<std::size_t>(__builtin_ctzll(other)) / 8;
                break;
            }
            i = from + 8;
            if (i == n) break;
        }
    }
    if (i == n) return true;  // blank: an empty number
    const std::size_t start = i;
    if (n < 8) return is_number_text_slowly(bytes, start);
    if (bytes[i] == '-') ++i;
    // Digits to the end with at most one '.' among them, a word at a time; the last word is
    // the field's last eight bytes, with the ones already looked at left out.
    std::size_t others = 0;
    for (std::size_t at = i; at < n; at += 8) {
        const std::size_t from = std::min(at, n - 8);
        std::uint64_t word;
        std::memcpy(&word, bytes.data() + from, 8);
        std::uint64_t odd = not_digits(word) & (~std::uint64_t{0} << (8 * (at - from)));
        for (; odd != 0; odd &= odd - 1) {
            const std::size_t k = from + static_cast<std::size_t>(__builtin_ctzll(odd)) / 8;
            if (bytes[k] != '.' || ++others > 1) return is_number_text_slowly(bytes, start);
        }
    }
    if (n - i > others) return true;  // at least one digit
    return is_number_text_slowly(bytes, start);
}

bool is_date_text(std::string_view bytes) {
    if (bytes.size() == 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes.data(), 8);
        if (word == 0x20 * kEachByte) return true;
        if (not_digits(word) != 0) return false;
        auto number = [&](std::size_t from, std::size_t length) {
            int value = 0;
            for (std::size_t i = from; i < from + length; ++i)
                value = value * 10 + (bytes[i] - '0');
            return value;
        };
        return is_valid_date(number(0, 4), number(4, 2), number(6, 2));
    }
    return parse_yyyymmdd(bytes).has_value();
}

std::optional<FieldIssue> check_deletion_flag(char flag) {
    if (flag == table::dbf::kLive || flag == table::dbf::kDeleted) return std::nullopt;
    return FieldIssue{Severity::fault, "deletion flag " + quoted_bytes(std::string_view(&flag, 1)) +
                                           " is neither blank nor '*'"};
}

}  // namespace vq5::dbf_tool
