// The byte layout of the settings store parametr.mem (and of its copy parametr.txt), which
// every program of the warehouse system reads and writes: one record per variable, then 0x1A.
// Symmetric pair: encode_setting writes one record, decode_store reads a whole file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/value.h"

namespace vq5::state {

namespace store {

// --- Record header, 32 bytes, then the value ---
inline constexpr std::size_t kHeaderSize = 32;
inline constexpr std::size_t kNameAt = 0;
inline constexpr std::size_t kNameSize = 11;  // zero-padded; byte 10 is always zero
inline constexpr std::size_t kMaxNameLength = 10;
inline constexpr std::size_t kKindAt = 11;
inline constexpr std::size_t kLengthLowAt = 16;
inline constexpr std::size_t kLengthHighAt = 17;  // for numbers: the decimals

// The kind letters C, N, D, L with the top bit set.
inline constexpr std::uint8_t kText = 0xC3;
inline constexpr std::uint8_t kNumber = 0xCE;
inline constexpr std::uint8_t kDate = 0xC4;
inline constexpr std::uint8_t kLogical = 0xCC;

inline constexpr std::size_t kDoubleSize = 8;  // numbers, and dates as their day number
inline constexpr char kEnd = 0x1A;

// A text is stored with a terminating zero byte, and its length + 1 must fit 16 bits.
inline constexpr std::size_t kMaxTextLength = 0xFFFE;

// Decision: numbers are stored with the display width of a whole number literal, 10, plus
// the point and the decimals when they have any. Readers use the value and the decimals only.
inline constexpr int kNumberWidth = 10;

}  // namespace store

// One variable read from a store.
struct StoredSetting {
    std::string name;    // upper case
    Value value;         // text, number, date or logical
    std::string record;  // its bytes as found: an unchanged setting is written back as it was
};

// Where and why reading stopped before the end of the store.
struct StoreFault {
    std::size_t offset = 0;  // of the record that could not be read
    std::string what;
};

struct DecodedStore {
    std::vector<StoredSetting> settings;  // in the order of the file
    std::optional<StoreFault> fault;      // the settings before the fault were read
};

// Reads every record up to the 0x1A byte or the physical end of the file. Records of a kind
// other than the four (and dates that hold no day number) are skipped; their value size is
// taken from the length bytes, as for a text. A name that is no variable name, or a record cut
// short by the end of the file (another program writing the store in place right now), stops
// the reading with a fault.
DecodedStore decode_store(std::string_view bytes);

// The record of one variable; nullopt when it cannot be stored: a nil value, a name that is
// not 1 to 10 letters, digits and underscores, or a text longer than kMaxTextLength.
std::optional<std::string> encode_setting(std::string_view name, const Value& value);

// True when a variable of this name can be stored (and so read back under the same name).
bool is_storable_name(std::string_view name);

// Same kind and same stored content: for numbers the same double, bit for bit, and the same
// decimals. A setting equal in this sense to what the store held is written back unchanged.
bool same_stored_value(const Value& a, const Value& b);

}  // namespace vq5::state
