/*
 * Converts the settings store's bytes to variables and back. decode_store walks records from
 * offset 0. Each 32-byte header gives the name, kind byte and length bytes; value_size says how
 * many value bytes follow, and decode_value builds the Value. The walk stops at the end byte, the
 * end of the data, or the first damaged record. encode_setting builds one record in the same
 * layout. Each decoded setting keeps its raw bytes, so a writer can reuse them when
 * same_stored_value finds the value unchanged. Numbers and dates travel as little-endian doubles.
 */
#include "state/settings_format.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "platform/runtime/text.h"

namespace vq5::state {

namespace {

using namespace store;

std::uint8_t byte_at(std::string_view bytes, std::size_t at) {
    // The cast to an unsigned byte keeps bytes above 0x7F from going negative where char is
    // signed, which would spoil the shifts and sums below.
    return static_cast<std::uint8_t>(bytes[at]);
}

double read_double(std::string_view bytes, std::size_t at) {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < kDoubleSize; ++i) {
        // Byte i fills bits 8*i upward, so the first byte is the lowest and the double is read
        // little-endian whatever the host's order.
        bits |= static_cast<std::uint64_t>(byte_at(bytes, at + i)) << (8 * i);
    }
    return std::bit_cast<double>(bits);
}

void append_double(std::string& out, double value) {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    for (std::size_t i = 0; i < kDoubleSize; ++i) {
        // Bytes are written lowest first, matching read_double, so encoding then decoding restores
        // the same bits.
        out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
    }
}

std::size_t length_word(std::string_view bytes, std::size_t record) {
    // A 16-bit length, low byte first: a low byte of 0x05 and a high byte of 0x01 give 5 + 256 =
    // 261.
    return byte_at(bytes, record + kLengthLowAt) + 256u * byte_at(bytes, record + kLengthHighAt);
}

// Bytes the value of a record takes after its header.
std::size_t value_size(std::uint8_t kind, std::string_view bytes, std::size_t record) {
    switch (kind) {
        case kNumber:
        case kDate:
            // Numbers and dates always take 8 bytes, whatever their length bytes hold; for numbers
            // those bytes carry width and decimals.
            return kDoubleSize;
        case kLogical:
            return 1;
        default:
            return length_word(bytes, record);
    }
}

// The value of a record of a known kind; nil for a kind this reader does not know and for a
// date whose number is no day number at all.
Value decode_value(std::uint8_t kind, std::string_view bytes, std::size_t record,
                   std::size_t size) {
    const std::size_t at = record + kHeaderSize;
    switch (kind) {
        case kText:
            // The last byte is the terminating zero; a store that says 0 holds the empty text.
            return Value::text(std::string(bytes.substr(at, size == 0 ? 0 : size - 1)));
        case kNumber:
            // The high length byte is taken as the decimals; the low byte, the width, plays no
            // part in the value.
            return Value::number(read_double(bytes, at), byte_at(bytes, record + kLengthHighAt));
        case kDate: {
            const double day = read_double(bytes, at);
            // The range check keeps llround and the int32 cast defined. NaN, infinity or a day
            // number beyond 32 bits gives nil, so the record is skipped.
            if (!std::isfinite(day) || day < std::numeric_limits<std::int32_t>::min() ||
                day > std::numeric_limits<std::int32_t>::max()) {
                return Value();
            }
            // A fractional day number is rounded to the nearest whole day, halves away from zero:
            // 2451545.5 gives 2451546.
            return Value::date(static_cast<std::int32_t>(std::llround(day)));
        }
        case kLogical:
            // Any nonzero byte reads as true, while encode_setting writes only 1 or 0.
            return Value::logical(byte_at(bytes, at) != 0);
        default:
            return Value();
    }
}

bool is_name_byte(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

}  // namespace

bool is_storable_name(std::string_view name) {
    // Ten bytes are all the name field holds before its always-zero eleventh byte.
    if (name.empty() || name.size() > kMaxNameLength) return false;
    for (char c : name) {
        if (!is_name_byte(c)) return false;
    }
    return true;
}

DecodedStore decode_store(std::string_view bytes) {
    DecodedStore out;
    std::size_t at = 0;
    // The end byte is looked for only at a record's start, so a 0x1A inside a value does not stop
    // the reading.
    while (at < bytes.size() && bytes[at] != kEnd) {
        // Once the whole header is known to be present, every fixed-offset header read below stays
        // inside the bytes.
        if (bytes.size() - at < kHeaderSize) {
            out.fault = StoreFault{at, "record header cut short by the end of the file"};
            break;
        }
        // Writers pad with zero bytes; anything after the first one is not part of the name.
        std::string_view field = bytes.substr(at + kNameAt, kMaxNameLength);
        // A field with no zero byte keeps all ten bytes, because find gives npos. A name that
        // fails the check stops the walk, since a wrong record start makes every later offset
        // meaningless.
        std::string_view name = field.substr(0, field.find('\0'));
        if (!is_storable_name(name)) {
            out.fault = StoreFault{at, "no variable name in the record"};
            break;
        }
        const std::uint8_t kind = byte_at(bytes, at + kKindAt);
        const std::size_t size = value_size(kind, bytes, at);
        // The header check above guarantees at + kHeaderSize is within the bytes, so this
        // subtraction cannot wrap.
        if (bytes.size() - at - kHeaderSize < size) {
            out.fault = StoreFault{
                at, "value of " + std::string(name) + " cut short by the end of the file"};
            break;
        }
        Value value = decode_value(kind, bytes, at, size);
        // Nil values from an unknown kind or an unusable date are dropped but still stepped over,
        // so later records stay aligned.
        if (!value.is_nil()) {
            out.settings.push_back(
                StoredSetting{upper_az(name), std::move(value),
                              std::string(bytes.substr(at, kHeaderSize + size))});
        }
        at += kHeaderSize + size;
    }
    return out;
}

std::optional<std::string> encode_setting(std::string_view name, const Value& value) {
    // Rejected names and nil values give nullopt before any bytes are built, and build_store then
    // leaves that variable out.
    if (!is_storable_name(name) || value.is_nil()) return std::nullopt;
    // The header starts all zero, so the name's padding, its eleventh byte and every unused header
    // byte are zero.
    std::string record(kHeaderSize, '\0');
    const std::string upper = upper_az(name);
    std::memcpy(record.data() + kNameAt, upper.data(), upper.size());
    // put keeps only the low 8 bits of v.
    auto put = [&record](std::size_t at, unsigned v) {
        record[at] = static_cast<char>(static_cast<std::uint8_t>(v));
    };
    switch (value.type()) {
        case Value::Type::text: {
            const std::string& text = value.as_text();
            if (text.size() > kMaxTextLength) return std::nullopt;
            // The stored length counts the terminating zero: a 300-byte text stores 301, written
            // as low byte 0x2D and high byte 0x01.
            const std::size_t stored = text.size() + 1;
            put(kKindAt, kText);
            put(kLengthLowAt, stored & 0xFF);
            put(kLengthHighAt, stored >> 8);
            record += text;
            record.push_back('\0');
            break;
        }
        case Value::Type::number: {
            // The decimals must fit one byte, so a negative count becomes 0 and one above 255
            // becomes 255.
            const int decimals = std::clamp(value.decimals(), 0, 255);
            // The width is 10 for a whole number and 10 + 1 + decimals otherwise. Two decimals
            // give 13; the width is capped at 255 on the next line.
            const int width = kNumberWidth + (decimals > 0 ? decimals + 1 : 0);
            put(kKindAt, kNumber);
            put(kLengthLowAt, static_cast<unsigned>(std::min(width, 255)));
            put(kLengthHighAt, static_cast<unsigned>(decimals));
            append_double(record, value.as_number());
            break;
        }
        case Value::Type::date:
            put(kKindAt, kDate);
            // The low length byte of a date is set to 1, but the reader ignores it, since a date's
            // size is fixed at 8.
            put(kLengthLowAt, 1);
            append_double(record, static_cast<double>(value.as_date()));
            break;
        case Value::Type::logical:
            put(kKindAt, kLogical);
            put(kLengthLowAt, 1);
            record.push_back(value.as_logical() ? '\1' : '\0');
            break;
        case Value::Type::nil:
            return std::nullopt;
    }
    return record;
}

bool same_stored_value(const Value& a, const Value& b) {
    if (a.type() != b.type()) return false;
    if (a.is_number()) {
        // Numbers compare bit for bit, so 0.0 and -0.0 differ and a NaN equals an identical NaN,
        // unlike with ==.
        return std::bit_cast<std::uint64_t>(a.as_number()) ==
                   std::bit_cast<std::uint64_t>(b.as_number()) &&
               a.decimals() == b.decimals();
    }
    // The other kinds rely on Value's own equality.
    return a == b;
}

}  // namespace vq5::state
