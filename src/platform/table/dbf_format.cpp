/*
 * Encodes and checks the header block of a dBase III table: the 32-byte prefix, the 32-byte field
 * descriptors and the 0x0D terminator. decode_layout reads the prefix with decode_header and walks
 * the descriptors from offset 32 through decode_descriptor until it meets 0x0D. It gives each
 * field its offset in the record and then requires the widths to add up to the header's record
 * length. encode_layout works the other way round, taking the header and record lengths from the
 * fields before it writes them. Each refusal is a Fault::corrupt that carries the byte offset of
 * the bad value.
 */
#include "platform/table/dbf_format.h"

#include <cstdio>
#include <cstring>
#include <unordered_set>

#include "platform/fs/ascii_case.h"

namespace vq5::table::dbf {

namespace {

// Gives "0x" and two upper-case hex digits for fault texts; the eight chars hold those four and
// the NUL.
std::string hex_byte(unsigned char b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

// Each check below gives only the file, the offset of the offending byte and the text; the fault
// kind is always Fault::corrupt.
TableError corrupt(const std::string& file, std::uint64_t offset, std::string what) {
    return make_fault(Fault::corrupt, file, std::move(what), static_cast<std::int64_t>(offset));
}

// Width a field of `type` must have, or 0 when the descriptor decides it.
int fixed_width(char type) {
    // Only D, L and M have a width set by their type; C and N give 0, so the descriptor's own
    // width stands for them.
    switch (type) {
        case 'D':
            return kDateWidth;
        case 'L':
            return kLogicalWidth;
        case 'M':
            return kMemoWidth;
        default:
            return 0;
    }
}

// Used only in the width fault, so it is only reached with D, L or M; the "character" fallback is
// never shown from there.
const char* type_word(char type) {
    switch (type) {
        case 'D':
            return "date";
        case 'L':
            return "logical";
        case 'M':
            return "memo";
        case 'N':
            return "numeric";
        default:
            return "character";
    }
}

// Reads one descriptor at `at` of the block; the field's offset is filled in by the caller.
Result<Field> decode_descriptor(std::string_view block, std::size_t at, const std::string& file,
                                LayoutReading reading) {
    // The name runs to the first NUL within its 11 bytes, so a name of 11 non-NUL bytes is refused
    // rather than read past the slot.
    const char* d = block.data() + at;
    const void* nul = std::memchr(d + kNameAt, '\0', kNameSize);
    if (nul == nullptr) {
        return corrupt(file, at + kNameAt, "field name has no NUL within its 11 bytes");
    }
    std::size_t length = static_cast<const char*>(nul) - (d + kNameAt);
    // Some writers pad names with blanks; the name itself never holds one.
    while (length > 0 && d[kNameAt + length - 1] == ' ') --length;
    // A name made only of blanks trims to nothing and is refused here as well.
    if (length == 0) return corrupt(file, at + kNameAt, "empty field name");
    Field field;
    field.name.assign(d + kNameAt, length);
    // Space, control bytes and DEL are always refused. A byte from 0x80 up passes only under
    // LayoutReading::readable; a writable reading refuses it and reports the offset of that very
    // byte.
    for (std::size_t i = 0; i < length; ++i) {
        const auto c = static_cast<unsigned char>(field.name[i]);
        const bool letter_of_852 = c >= 0x80 && reading == LayoutReading::readable;
        if (c <= 0x20 || c == 0x7F || (c > 0x7F && !letter_of_852)) {
            return corrupt(file, at + kNameAt + i, "field name holds byte " + hex_byte(c));
        }
    }

    // Only the five types the engine handles are accepted; any other type byte is corrupt.
    field.type = d[kTypeAt];
    if (field.type != 'C' && field.type != 'N' && field.type != 'D' && field.type != 'L' &&
        field.type != 'M') {
        return corrupt(file, at + kTypeAt,
                       "field " + field.name + " has unknown type byte " +
                           hex_byte(static_cast<unsigned char>(field.type)));
    }
    // Read as unsigned, so a width byte above 127 counts up to 255 rather than going negative.
    const int low = static_cast<unsigned char>(d[kWidthAt]);
    const int high = static_cast<unsigned char>(d[kDecimalsAt]);
    // Example: a low byte of 44 and a high byte of 1 give a C field 300 bytes wide.
    if (field.type == 'C') {
        // Character fields longer than 255 keep the high byte of the width in the decimals.
        field.width = low + high * 256;
        field.decimals = 0;
    } else {
        // For D, L and M the decimals byte is ignored; it means decimals only for N.
        field.width = low;
        field.decimals = field.type == 'N' ? high : 0;
    }
    // A zero width is refused for every type, including a C field whose two width bytes are both
    // zero.
    if (field.width == 0) {
        return corrupt(file, at + kWidthAt, "field " + field.name + " has width 0");
    }
    // Example: a D field 6 bytes wide fails with "date field X is 6 bytes wide (8 expected)", as
    // kDateWidth is 8.
    if (const int expected = fixed_width(field.type); expected != 0 && field.width != expected) {
        return corrupt(file, at + kWidthAt,
                       std::string(type_word(field.type)) + " field " + field.name + " is " +
                           std::to_string(field.width) + " bytes wide (" +
                           std::to_string(expected) + " expected)");
    }
    // The decimals must leave at least one byte for the rest of the number. Width 5 with 5
    // decimals is refused, while 0 decimals always passes.
    if (field.type == 'N' && field.decimals > 0 && field.decimals >= field.width) {
        return corrupt(file, at + kDecimalsAt,
                       "numeric field " + field.name + " has " + std::to_string(field.decimals) +
                           " decimals in a width of " + std::to_string(field.width));
    }
    return field;
}

}  // namespace

// Zeroing all 32 bytes first is what leaves the reserved bytes as zeros. The counts are written
// little-endian.
void encode_header(const Header& header, char* out) {
    std::memset(out, 0, kPrefixSize);
    out[kVersionAt] = static_cast<char>(header.version);
    out[kDateAt] = static_cast<char>(header.year_byte);
    out[kDateAt + 1] = static_cast<char>(header.month);
    out[kDateAt + 2] = static_cast<char>(header.day);
    put_u32(out + kCountAt, header.record_count);
    put_u16(out + kHeaderLengthAt, header.header_length);
    put_u16(out + kRecordLengthAt, header.record_length);
}

// Takes the bytes as they stand, with no checks; decode_layout judges the result.
Header decode_header(const char* in) {
    Header header;
    header.version = static_cast<std::uint8_t>(in[kVersionAt]);
    header.year_byte = static_cast<std::uint8_t>(in[kDateAt]);
    header.month = static_cast<std::uint8_t>(in[kDateAt + 1]);
    header.day = static_cast<std::uint8_t>(in[kDateAt + 2]);
    header.record_count = get_u32(in + kCountAt);
    header.header_length = get_u16(in + kHeaderLengthAt);
    header.record_length = get_u16(in + kRecordLengthAt);
    return header;
}

// Examples: byte 126 gives 2026 and byte 25 gives 2025, as it is below the pivot of 80. Byte 85
// gives 1985.
Ymd header_date(const Header& header) {
    const int byte = header.year_byte;
    int year;
    if (byte >= 100) {
        year = kYearByteBase + byte;
    } else if (byte < kCenturyPivot) {
        year = 2000 + byte;
    } else {
        year = 1900 + byte;
    }
    return Ymd{year, header.month, header.day};
}

// The year is clamped into a byte: years before 1900 store 0 and years after 2155 store 255.
void encode_date_bytes(const Ymd& date, char* out) {
    int byte = date.year - kYearByteBase;
    if (byte < 0) byte = 0;
    if (byte > 255) byte = 255;
    out[0] = static_cast<char>(byte);
    out[1] = static_cast<char>(date.month);
    out[2] = static_cast<char>(date.day);
}

// Goes through encode_date_bytes, so the header date and any other date bytes are written by one
// rule.
void set_header_date(Header& header, const Ymd& date) {
    char bytes[3];
    encode_date_bytes(date, bytes);
    header.year_byte = static_cast<std::uint8_t>(bytes[0]);
    header.month = static_cast<std::uint8_t>(bytes[1]);
    header.day = static_cast<std::uint8_t>(bytes[2]);
}

// The slot is zeroed first, and the name is cut at 10 characters, so at least one NUL stays in its
// 11 bytes. The C width is split into low and high bytes, just as decode_descriptor joins them.
void encode_descriptor(const Field& field, char* out) {
    std::memset(out, 0, kDescriptorSize);
    std::memcpy(out + kNameAt, field.name.data(), std::min(field.name.size(), kMaxNameLength));
    out[kTypeAt] = field.type;
    if (field.type == 'C') {
        out[kWidthAt] = static_cast<char>(field.width & 0xFF);
        out[kDecimalsAt] = static_cast<char>(field.width >> 8);
    } else {
        out[kWidthAt] = static_cast<char>(field.width);
        out[kDecimalsAt] = static_cast<char>(field.type == 'N' ? field.decimals : 0);
    }
}

// 32 bytes, plus 32 for each field, plus the two terminator bytes. For example, 3 fields give 130.
std::uint16_t header_length_for(std::size_t field_count) {
    return static_cast<std::uint16_t>(kPrefixSize + kDescriptorSize * field_count +
                                      kWrittenTerminatorLength);
}

// The record length starts at 1 for the deletion flag, so a C10 and an N5 field give 16. out is as
// long as the header and starts as NULs, so the byte after the 0x0D stays 0x00.
std::string encode_layout(const Header& header, const std::vector<Field>& fields) {
    Header h = header;
    h.header_length = header_length_for(fields.size());
    int record_length = 1;
    for (const Field& f : fields) record_length += f.width;
    h.record_length = static_cast<std::uint16_t>(record_length);
    std::string out(h.header_length, '\0');
    encode_header(h, out.data());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        encode_descriptor(fields[i], out.data() + kPrefixSize + i * kDescriptorSize);
    }
    // The terminator sits right after the last descriptor; the NUL after it makes the two-byte
    // ending.
    out[kPrefixSize + fields.size() * kDescriptorSize] = kTerminator;
    return out;
}

Result<Layout> decode_layout(std::string_view block, std::uint64_t file_size,
                             const std::string& file, LayoutReading reading) {
    const bool readable = reading == LayoutReading::readable;
    // Both the file and the bytes handed in must hold the whole 32-byte prefix before any of it is
    // read.
    if (file_size < kPrefixSize || block.size() < kPrefixSize) {
        return corrupt(file, 0,
                       "file is " + std::to_string(file_size) +
                           " bytes long, shorter than the 32-byte table header");
    }
    Layout layout;
    layout.header = decode_header(block.data());
    const Header& h = layout.header;
    // Only 0x03 (no memo file) and 0x83 (with a .dbt) are accepted.
    if (h.version != kVersionPlain && h.version != kVersionMemo) {
        return corrupt(file, kVersionAt,
                       "unknown version byte " + hex_byte(h.version) +
                           " (a dBase III table has 0x03 or 0x83)");
    }
    // A writable table needs room for one descriptor and the 0x0D: 32 + 32 + 1 = 65 bytes. A
    // readable one needs only 33, which allows a table with no fields.
    const std::size_t smallest_header = kPrefixSize + (readable ? 0 : kDescriptorSize) + 1;
    if (h.header_length < smallest_header) {
        return corrupt(file, kHeaderLengthAt,
                       "header length " + std::to_string(h.header_length) +
                           " leaves no room for a field descriptor");
    }
    // The header length must fit within the file and within the block, so that the descriptor walk
    // never leaves the bytes it was given.
    if (h.header_length > file_size || h.header_length > block.size()) {
        return corrupt(file, kHeaderLengthAt,
                       "header length " + std::to_string(h.header_length) +
                           " runs past the end of the file (" + std::to_string(file_size) +
                           " bytes)");
    }
    // One byte is needed for the deletion flag; a writable table also needs at least one byte of
    // field data.
    if (h.record_length < (readable ? 1 : 2)) {
        return corrupt(file, kRecordLengthAt,
                       "record length " + std::to_string(h.record_length) + " is too short");
    }

    // Names are kept upper-cased, so names that differ only in case count as the same name.
    std::unordered_set<std::string> seen;
    std::size_t at = kPrefixSize;
    // Offset 0 is the deletion flag, so the first field starts at 1.
    int offset_in_record = 1;
    for (;;) {
        // Only the 0x0D byte is looked for, so a lone 0x0D is accepted; reaching the header length
        // without it is corrupt.
        if (at >= h.header_length) {
            return corrupt(file, at,
                           "no 0x0D terminator after the field descriptors within the header "
                           "length " +
                               std::to_string(h.header_length));
        }
        if (block[at] == kTerminator) break;
        // A descriptor that would run past the header length is refused before decode_descriptor
        // reads it.
        if (at + kDescriptorSize > h.header_length) {
            return corrupt(
                file, at,
                "field descriptor cut off by the header length " + std::to_string(h.header_length));
        }
        Result<Field> field = decode_descriptor(block, at, file, reading);
        if (!field.ok()) return field.error();
        Field& f = field.value();
        // A memo field needs version 0x83, the version that names a memo file.
        if (f.type == 'M' && h.version != kVersionMemo) {
            return corrupt(file, at + kTypeAt,
                           "memo field " + f.name + " in a table whose header names no memo file");
        }
        // When reading, a second AMOUNT is renamed AMOUNT_2. If AMOUNT_2 is already taken,
        // AMOUNT_3 is tried, and so on until one is free.
        if (!seen.insert(fs::ascii_upper(f.name)).second) {
            if (!readable) {
                return corrupt(file, at + kNameAt, "field name " + f.name + " appears twice");
            }
            // Read under a name of its own, as other readers show it.
            const std::string base = f.name;
            for (int n = 2;
                 !seen.insert(fs::ascii_upper(f.name = base + "_" + std::to_string(n))).second;
                 ++n) {
            }
        }
        // Example: a C10 and then an N5 field get offsets 1 and 11, and offset_in_record ends at
        // 16.
        f.offset = offset_in_record;
        offset_in_record += f.width;
        layout.fields.push_back(std::move(f));
        at += kDescriptorSize;
    }
    // A table with no fields is accepted only under the readable reading.
    if (layout.fields.empty() && !readable) {
        return corrupt(file, kPrefixSize, "no field descriptors");
    }
    // The flag byte plus every field width must equal the header's record length exactly; C10 and
    // N5 need 16.
    if (offset_in_record != h.record_length) {
        return corrupt(file, kRecordLengthAt,
                       "record length " + std::to_string(h.record_length) +
                           " does not match the fields (" + std::to_string(offset_in_record) +
                           " bytes with the deletion flag)");
    }
    return layout;
}

}  // namespace vq5::table::dbf
