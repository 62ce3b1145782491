// The on-disk layout of a dBase III table (.dbf): the 32-byte header, the field descriptors,
// the record flags and the byte-range lock offsets every station uses. Each number the engine
// writes into a table comes from this file; the decode side checks what other programs wrote.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/table/table_error.h"

namespace vq5::table {

// One field of a table as its descriptor gives it.
struct Field {
    std::string name;  // as stored, up to the first NUL
    char type = 'C';   // C N D L M
    int width = 0;     // bytes in the record
    int decimals = 0;  // N only
    int offset = 0;    // of the first byte within the record; byte 0 is the deletion flag
};

namespace dbf {

// --- Header, bytes 0..31 ---
inline constexpr std::size_t kPrefixSize = 32;
inline constexpr std::size_t kVersionAt = 0;
inline constexpr std::size_t kDateAt = 1;  // Y M D, one byte each
inline constexpr std::size_t kCountAt = 4;
inline constexpr std::size_t kHeaderLengthAt = 8;
inline constexpr std::size_t kRecordLengthAt = 10;

inline constexpr std::uint8_t kVersionPlain = 0x03;  // no memo file
inline constexpr std::uint8_t kVersionMemo = 0x83;   // a .dbt belongs to the table

// Decision: the year byte is written as year - 1900 (2026 -> 126).
inline constexpr int kYearByteBase = 1900;
// Other writers store the year without its century; such a byte below this pivot is read as
// 20xx, one from the pivot up to 99 as 19xx, and 100 and more as year - 1900.
inline constexpr int kCenturyPivot = 80;

// --- Field descriptors, 32 bytes each from offset 32 ---
inline constexpr std::size_t kDescriptorSize = 32;
inline constexpr std::size_t kNameAt = 0;
inline constexpr std::size_t kNameSize = 11;  // 10 characters and at least one NUL
inline constexpr std::size_t kMaxNameLength = 10;
inline constexpr std::size_t kTypeAt = 11;
inline constexpr std::size_t kWidthAt = 16;
inline constexpr std::size_t kDecimalsAt = 17;  // for C: the high byte of the width

inline constexpr char kTerminator = 0x0D;
// Decision: descriptors end with 0x0D 0x00, as the programs that write NTX indexes do; readers
// look for the 0x0D alone and locate records by the header length.
inline constexpr std::size_t kWrittenTerminatorLength = 2;

// --- Records ---
inline constexpr char kLive = ' ';
inline constexpr char kDeleted = '*';  // any other flag byte reads as live
// Decision: a freshly appended record is all spaces, the deletion byte included.
inline constexpr char kBlank = ' ';
inline constexpr char kEndOfFile = 0x1A;

inline constexpr int kDateWidth = 8;
inline constexpr int kLogicalWidth = 1;
inline constexpr int kMemoWidth = 10;
inline constexpr int kMaxRecordLength = 0xFFFF;  // the header's 16-bit record length

// --- Byte-range locks on the .dbf, far past any data so that they never stop a reader ---
inline constexpr std::uint64_t kLockBase = 1'000'000'000;
// Decision: record n is 1 byte at 1,000,000,000 + n.
inline constexpr std::uint64_t record_lock_offset(std::uint32_t recno) {
    return kLockBase + recno;
}
inline constexpr std::uint64_t kRecordLockLength = 1;
// Decision: the whole file is 1,000,000,000 bytes at 1,000,000,000 (covers every record lock).
inline constexpr std::uint64_t kFileLockOffset = kLockBase;
inline constexpr std::uint64_t kFileLockLength = 1'000'000'000;
// Decision: appends take 1 byte at 1,000,000,000: inside the file lock, outside record locks.
inline constexpr std::uint64_t kAppendLockOffset = kLockBase;
inline constexpr std::uint64_t kAppendLockLength = 1;

struct Header {
    std::uint8_t version = kVersionPlain;
    std::uint8_t year_byte = 0;
    std::uint8_t month = 1;
    std::uint8_t day = 1;
    std::uint32_t record_count = 0;
    std::uint16_t header_length = 0;
    std::uint16_t record_length = 0;
};

// The header and its fields as one unit: what create writes and open checks.
struct Layout {
    Header header;
    std::vector<Field> fields;
};

inline std::uint16_t get_u16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint16_t>(b[0] | (b[1] << 8));
}
inline std::uint32_t get_u32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return static_cast<std::uint32_t>(b[0]) | (static_cast<std::uint32_t>(b[1]) << 8) |
           (static_cast<std::uint32_t>(b[2]) << 16) | (static_cast<std::uint32_t>(b[3]) << 24);
}
inline void put_u16(char* p, std::uint16_t v) {
    p[0] = static_cast<char>(v & 0xFF);
    p[1] = static_cast<char>(v >> 8);
}
inline void put_u32(char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// The 32 header bytes; reserved bytes are zeros.
void encode_header(const Header& header, char* out);
// Reads the 32 header bytes as they stand; decode_layout judges them.
Header decode_header(const char* in);

// The last-update date the header carries, read under both year conventions.
Ymd header_date(const Header& header);
// Stores a date in the header under our convention (year - 1900).
void set_header_date(Header& header, const Ymd& date);
// The three date bytes of `date` as set_header_date writes them.
void encode_date_bytes(const Ymd& date, char* out);

void encode_descriptor(const Field& field, char* out);

// The bytes from offset 0 to the header length of a new table: header, descriptors and the
// two-byte terminator. The header's lengths are taken from the fields.
std::string encode_layout(const Header& header, const std::vector<Field>& fields);
std::uint16_t header_length_for(std::size_t field_count);

// Checks and reads the header block of a table file: `block` holds the first bytes of the
// file, at least the header length of them when the file is that long; `file_size` is the
// file's size. A header, descriptor or size that cannot be right gives Fault::corrupt with the
// offset of the fault; what other writers are known to do (a lone 0x0D, junk after a name's NUL or
// in reserved bytes, either year convention) is read as meant.
//
// `readable` also reads what other programs write but this engine would refuse to write to:
// a field name that appears twice (the second is read as NAME_2, a third as NAME_3 ...),
// field names with bytes outside ASCII (code page 852 letters), and a header with no fields
// at all (an empty table whose records hold the deletion flag only).
enum class LayoutReading { writable, readable };
Result<Layout> decode_layout(std::string_view block, std::uint64_t file_size,
                             const std::string& file,
                             LayoutReading reading = LayoutReading::writable);

}  // namespace dbf
}  // namespace vq5::table
