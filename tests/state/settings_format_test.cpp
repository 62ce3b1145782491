// The byte layout of the settings store: what each kind of setting looks like on disk, and
// what the reader makes of stores written by other programs, damaged or cut short.
#include "state/settings_format.h"

#include <gtest/gtest.h>

#include "platform/runtime/text.h"

#include "state_test_station.h"

namespace vq5::state {
namespace {

using testing::day;
using testing::hex;
using testing::record_header;
using testing::text_record;

// One encoding case: a setting name and value, the exact record bytes they must give, and a label
// for the trace.
struct EncodeCase {
    const char* label;
    std::string name;
    Value value;
    std::string bytes;
};

// Each case is encoded and compared byte for byte, then decoded back. The worked lengths come from
// the labels. 80 blanks plus the closing zero make 81. 300 characters plus the zero make 301,
// which is 0x12D, so the low length byte is 0x2D and the high one 0x01. Empty text is just the
// zero, length 1. A number takes width 10, and 10 plus one more for each of its decimals and the
// point, so 13 for 2 decimals.
TEST(SettingsFormat, EachKindIsStoredAsTheLayoutSays) {
    const std::string blanks80(80, ' ');
    const std::string long_text(300, 'x');
    const EncodeCase cases[] = {
        {"text of 80 blanks: length bytes 81 and 0, 81 value bytes", "J_ST_TEKST",
         Value::text(blanks80),
         record_header("J_ST_TEKST", 0xC3, 81, 0) + blanks80 + std::string(1, '\0')},
        {"text longer than 255: high length byte", "J_DLUGI", Value::text(long_text),
         record_header("J_DLUGI", 0xC3, 0x2D, 0x01) + long_text + std::string(1, '\0')},
        {"empty text: one zero byte", "J_PUSTY", Value::text(""),
         record_header("J_PUSTY", 0xC3, 1, 0) + std::string(1, '\0')},
        {"code page 852 bytes kept", "J_MAG_KOMI", Value::text("\xB3"),
         record_header("J_MAG_KOMI", 0xC3, 2, 0) + "\xB3" + std::string(1, '\0')},
        {"whole number: width 10, no decimals", "J_TEZ", Value::number(14),
         record_header("J_TEZ", 0xCE, 10, 0) + hex("00 00 00 00 00 00 2c 40")},
        {"number with 2 decimals: width 10 + 3", "J_MARZA", Value::number(1.5, 2),
         record_header("J_MARZA", 0xCE, 13, 2) + hex("00 00 00 00 00 00 f8 3f")},
        {"date as its day number", "J_OD", Value::date(day(2021, 3, 15)),
         record_header("J_OD", 0xC4, 1, 0) + hex("00 00 00 80 4c c3 42 41")},
        {"empty date as 0", "J_DO", Value::empty_date(),
         record_header("J_DO", 0xC4, 1, 0) + hex("00 00 00 00 00 00 00 00")},
        {"logical true", "J_TAK", Value::logical(true),
         record_header("J_TAK", 0xCC, 1, 0) + hex("01")},
        {"logical false", "J_NIE", Value::logical(false),
         record_header("J_NIE", 0xCC, 1, 0) + hex("00")},
        {"lower-case name stored upper case", "j_ptua", Value::text("23"),
         text_record("J_PTUA", "23")},
    };
    for (const EncodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::optional<std::string> record = encode_setting(c.name, c.value);
        ASSERT_TRUE(record.has_value());
        EXPECT_EQ(*record, c.bytes);

        // Appending the end byte 0x1A turns the lone record into a complete store. The decoded
        // record must then equal the encoded bytes, so the reader keeps each record's raw bytes.
        DecodedStore back = decode_store(*record + "\x1A");
        ASSERT_FALSE(back.fault.has_value());
        ASSERT_EQ(back.settings.size(), 1u);
        // The name comes back through upper_az, so "j_ptua" is written and read as "J_PTUA".
        EXPECT_EQ(back.settings[0].name, upper_az(c.name));
        EXPECT_TRUE(same_stored_value(back.settings[0].value, c.value));
        EXPECT_EQ(back.settings[0].record, c.bytes);
    }
}

// encode_setting returns an empty optional for five inputs: a value created without a value, a
// name longer than 10 characters, an empty name, a name with '-', and text too long for the two
// length bytes. 65534 characters plus the zero give 65535, the largest two-byte length. 65535
// characters would need 65536, so they give no record.
TEST(SettingsFormat, WhatCannotBeStoredGivesNoRecord) {
    EXPECT_FALSE(encode_setting("J_ZAOKRAGL", Value()));            // created without a value
    EXPECT_FALSE(encode_setting("J_ZA_DLUGIE", Value::text("x")));  // 11 characters
    EXPECT_FALSE(encode_setting("", Value::text("x")));
    EXPECT_FALSE(encode_setting("J-MINUS", Value::text("x")));
    EXPECT_FALSE(encode_setting("J_TEKST", Value::text(std::string(65535, 'x'))));
    EXPECT_TRUE(encode_setting("J_TEKST", Value::text(std::string(65534, 'x'))));
}

// The record of an unknown kind is skipped by its stated length, so its 5 bytes "abcde" are passed
// over. Reading stops at the first 0x1A, so the record after it never appears.
TEST(SettingsFormat, TheReaderSkipsKindsItDoesNotKnowAndStopsAtTheEndByte) {
    const std::string store =
        text_record("J_PTUA", "23") + record_header("J_TABLICA", 0xC1, 5, 0) +
        "abcde" +  // a kind no reader here knows
        record_header("J_POZIOM", 0xCE, 10, 0) + hex("00 00 00 00 00 00 f0 3f") + "\x1A" +
        text_record("J_PO_KONCU", "x");  // after the end byte: not part of the store
    DecodedStore decoded = decode_store(store);
    EXPECT_FALSE(decoded.fault.has_value());
    ASSERT_EQ(decoded.settings.size(), 2u);
    EXPECT_EQ(decoded.settings[0].name, "J_PTUA");
    EXPECT_EQ(decoded.settings[0].value.as_text(), "23");
    EXPECT_EQ(decoded.settings[1].name, "J_POZIOM");
    EXPECT_EQ(decoded.settings[1].value.as_number(), 1.0);
}

// Nonzero bytes after a name's zero and in reserved places are ignored, a logical byte of 2 reads
// as true, and a store with no end byte is read to the last byte. The raw record keeps the junk
// exactly. An empty input and a lone end byte both give no settings.
TEST(SettingsFormat, TheReaderToleratesWhatOtherWritersLeave) {
    std::string junk_name = record_header("J_A", 0xCC, 1, 0) + hex("02");
    junk_name[4] = 'Q';      // bytes after the name's zero
    junk_name[13] = '\x7F';  // reserved bytes not zero
    const std::string store = junk_name + text_record("j_maly", "m");  // no end byte at all
    DecodedStore decoded = decode_store(store);
    EXPECT_FALSE(decoded.fault.has_value());
    ASSERT_EQ(decoded.settings.size(), 2u);
    EXPECT_EQ(decoded.settings[0].name, "J_A");
    EXPECT_TRUE(decoded.settings[0].value.as_logical());
    EXPECT_EQ(decoded.settings[0].record, junk_name);
    EXPECT_EQ(decoded.settings[1].name, "J_MALY");
    EXPECT_TRUE(decode_store("").settings.empty());
    EXPECT_TRUE(decode_store("\x1A").settings.empty());
}

// One damaged store, the byte offset decode_store must report for the fault, and how many settings
// it must have read before it.
struct DamageCase {
    const char* label;
    std::string store;
    std::size_t fault_at;
    std::size_t settings_read;
};

// The reported offset is where the damaged record begins, not where the bytes run out. A header
// cut at 20 bytes and a number cut at 36 both report good.size(), after the one sound record. A
// text record cut inside its value reports 0, with nothing read.
TEST(SettingsFormat, ADamagedStoreStopsTheReadingWhereItIsDamaged) {
    const std::string good = text_record("J_PTUA", "23");
    const std::string number = record_header("J_TEZ", 0xCE, 10, 0) + hex("00 00 00 00 00 00 2c 40");
    const DamageCase cases[] = {
        {"header cut short", good + number.substr(0, 20), good.size(), 1},
        {"number cut short", good + number.substr(0, 36), good.size(), 1},
        {"text cut short", text_record("J_ST_TEKST", std::string(80, ' ')).substr(0, 100), 0, 0},
        {"no name", good + record_header("", 0xC3, 1, 0) + std::string(1, '\0'), good.size(), 1},
        {"not a name", good + text_record("J PTUA", "x"), good.size(), 1},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.label);
        DecodedStore decoded = decode_store(c.store);
        ASSERT_TRUE(decoded.fault.has_value());
        EXPECT_EQ(decoded.fault->offset, c.fault_at);
        EXPECT_EQ(decoded.settings.size(), c.settings_read);
    }
}

// The comparison counts a number's decimals and sign bit, so 0.0 and -0.0 differ. It also counts
// kind, so text "1" is not number 1.
TEST(SettingsFormat, NumbersCompareBitForBitWithTheirDecimals) {
    EXPECT_TRUE(same_stored_value(Value::number(1.5, 2), Value::number(1.5, 2)));
    EXPECT_FALSE(same_stored_value(Value::number(1.5, 2), Value::number(1.5, 1)));
    EXPECT_FALSE(same_stored_value(Value::number(0.0), Value::number(-0.0)));
    EXPECT_FALSE(same_stored_value(Value::text("1"), Value::number(1)));
    EXPECT_TRUE(same_stored_value(Value::date(5), Value::date(5)));
}

}  // namespace
}  // namespace vq5::state
