/*
 * Turns the bytes of a record's C, N, D, L and memo fields into runtime values and back.
 * decode_field picks a reader by field type, and for numbers tries a quick in-place reader before
 * the general text-to-number reader. encode_field checks the value's kind with field_accepts
 * before it writes exactly field.width bytes. Memo fields are handled apart by decode_memo_block
 * and encode_memo_block, which deal only in the block number stored in the record.
 */
#include "platform/table/field_codec.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/runtime/date.h"
#include "platform/runtime/number_text.h"

namespace vq5::table {

namespace {

// Beyond this many digits a whole-number mantissa no longer converts to a double exactly, so
// the quick reading below would round twice; longer numbers take the general reader.
constexpr int kExactDigits = 15;

// Indexed by the count of digits after the point. That count never exceeds the digit count, which
// is held to kExactDigits, so the index stays within these 16 entries.
constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};

// The common shape of a numeric field ("  -123.45"), read without building a string. nullopt
// when the bytes have another shape; the general reader then decides.
std::optional<double> quick_number(std::string_view bytes) {
    std::size_t i = 0;
    const std::size_t n = bytes.size();
    while (i < n && bytes[i] == ' ') ++i;
    // A field of blanks only, or of no bytes, reads as zero.
    if (i == n) return 0.0;
    bool negative = false;
    if (bytes[i] == '-') {
        negative = true;
        ++i;
    }
    std::uint64_t mantissa = 0;
    int digits = 0;
    int fraction = -1;  // digits after the point; -1 before a point is seen
    for (; i < n; ++i) {
        const char c = bytes[i];
        if (c >= '0' && c <= '9') {
            mantissa = mantissa * 10 + static_cast<unsigned>(c - '0');
            ++digits;
            if (fraction >= 0) ++fraction;
        } else if (c == '.' && fraction < 0) {
            fraction = 0;
        } else {
            break;
        }
    }
    while (i < n && bytes[i] == ' ') ++i;
    // Worked example: "  -123.45" gives mantissa 12345, 5 digits and fraction 2, so 12345 / 1e2 =
    // 123.45, then negated. "12." keeps fraction 0 and is not divided, and ".5" reads as 0.5. A
    // lone "-", a second point or a blank between digits ("1 2") leaves no digits or unread bytes,
    // so the general reader decides.
    if (i != n || digits == 0 || digits > kExactDigits) return std::nullopt;
    double value = static_cast<double>(mantissa);
    if (fraction > 0) value /= kPowersOfTen[fraction];
    // A zero keeps its positive sign, so "-0" or "-0.00" reads as 0 rather than negative zero.
    return negative && value != 0.0 ? -value : value;
}

bool is_true_byte(char c) {
    return c == 'T' || c == 't' || c == 'Y' || c == 'y';
}

}  // namespace

Value decode_field(const Field& field, std::string_view bytes) {
    switch (field.type) {
        case 'N': {
            std::optional<double> number = quick_number(bytes);
            // Whatever neither reader takes as a number, such as the '*' of an overflowed field,
            // becomes 0 with the field's decimals.
            if (!number) number = parse_number_text(bytes);
            return Value::number(number.value_or(0.0), field.decimals);
        }
        case 'D':
            return Value::date(parse_yyyymmdd(bytes).value_or(kEmptyDate));
        case 'L':
            // Only the first byte decides. Any other byte than T, t, Y or y reads as false, and so
            // does an empty field.
            return Value::logical(!bytes.empty() && is_true_byte(bytes[0]));
        default:
            return Value::text(std::string(bytes));
    }
}

bool field_accepts(char type, const Value& value) {
    switch (type) {
        case 'C':
        case 'M':
            return value.is_text();
        case 'N':
            return value.is_number();
        case 'D':
            return value.is_date();
        case 'L':
            return value.is_logical();
        default:
            return false;
    }
}

bool encode_field(const Field& field, const Value& value, char* out) {
    // Memo fields are refused here even though field_accepts lets them take text, because the
    // record holds only a block number for them.
    if (field.type == 'M' || !field_accepts(field.type, value)) return false;
    const auto width = static_cast<std::size_t>(field.width);
    switch (field.type) {
        case 'C': {
            const std::string& text = value.as_text();
            // Text longer than the field is cut to the width and shorter text is padded with
            // blanks, so all width bytes are written.
            const std::size_t n = std::min(text.size(), width);
            std::memcpy(out, text.data(), n);
            std::memset(out + n, ' ', width - n);
            return true;
        }
        case 'N':
            write_number_text(value.as_number(), field.width, field.decimals, out);
            return true;
        case 'D': {
            const std::string text = format_yyyymmdd(value.as_date());
            if (text.size() == width) {
                std::memcpy(out, text.data(), width);
            } else {
                std::memset(out, ' ', width);  // a day no field can hold reads back empty
            }
            return true;
        }
        default:  // 'L'
            // Only the first byte is written for a logical.
            out[0] = value.as_logical() ? 'T' : 'F';
            return true;
    }
}

std::optional<std::uint32_t> decode_memo_block(std::string_view bytes) {
    std::uint64_t block = 0;
    bool any_digit = false;
    std::size_t i = 0;
    while (i < bytes.size() && bytes[i] == ' ') ++i;
    for (; i < bytes.size() && bytes[i] >= '0' && bytes[i] <= '9'; ++i) {
        block = block * 10 + static_cast<unsigned>(bytes[i] - '0');
        // Checked after each digit, so the running value never grows past what fits in 32 bits,
        // however many digits follow.
        if (block > 0xFFFFFFFFULL) return std::nullopt;
        any_digit = true;
    }
    while (i < bytes.size() && bytes[i] == ' ') ++i;
    // Block 0 is refused along with blanks and stray bytes, because in the memo file that block is
    // the header, never a memo.
    if (!any_digit || i != bytes.size() || block == 0) return std::nullopt;
    return static_cast<std::uint32_t>(block);
}

void encode_memo_block(std::optional<std::uint32_t> block, char* out) {
    const int width = dbf::kMemoWidth;
    if (!block) {
        std::memset(out, ' ', width);
        return;
    }
    char text[16];
    // Right-aligns the number in width characters, padded with blanks on the left.
    std::snprintf(text, sizeof text, "%*u", width, static_cast<unsigned>(*block));
    std::memcpy(out, text, width);
}

}  // namespace vq5::table
