// The header block of a table: what we write (version, year byte, two-byte terminator, zeros
// in reserved bytes), what we accept from other writers, and which faults refuse a file with
// the offset of the fault.

#include "platform/table/dbf_format.h"

#include <gtest/gtest.h>

#include "dbf_test_util.h"

namespace vq5::table {
namespace {

using testing::dbf_bytes;
using testing::RawField;
using testing::RawShape;

// Decodes with the default reading, which the later tests show to be the strict one that refuses
// layouts other programs write. The file name given here is the one every fault is expected to
// carry.
Result<dbf::Layout> decode(const std::string& bytes) {
    return dbf::decode_layout(bytes, bytes.size(), "t.dbf");
}

// The expected size is one 32-byte header, three 32-byte descriptors and the two-byte terminator,
// 130 bytes in all. The field offsets 1, 301 and 313 are running sums of the widths after the
// one-byte deletion flag.
TEST(DbfFormat, WrittenHeaderFollowsTheDecisions) {
    dbf::Header h;
    h.version = dbf::kVersionMemo;
    dbf::set_header_date(h, Ymd{2026, 3, 15});
    const std::vector<Field> fields = {
        {"KOD", 'C', 300, 0, 1}, {"ILE", 'N', 12, 3, 301}, {"OPIS", 'M', 10, 0, 313}};
    const std::string bytes = dbf::encode_layout(h, fields);
    ASSERT_EQ(bytes.size(), 32u + 3 * 32 + 2);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x83);
    EXPECT_EQ(bytes[1], 126);  // 2026 - 1900
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(bytes[3], 15);
    // No records follow, so the header length at offset 8 equals the whole encoded block.
    EXPECT_EQ(dbf::get_u16(bytes.data() + 8), bytes.size());
    // Record length is the deletion flag plus the widths: 1 + 300 + 12 + 10 = 323.
    EXPECT_EQ(dbf::get_u16(bytes.data() + 10), 1 + 300 + 12 + 10);
    EXPECT_EQ(bytes.substr(12, 20), std::string(20, '\0'));
    EXPECT_EQ(bytes.substr(bytes.size() - 2), std::string("\x0D\x00", 2));
    // A character field over 255 keeps its high width byte where the decimals would be.
    EXPECT_EQ(static_cast<unsigned char>(bytes[32 + 16]), 300 & 0xFF);
    // 300 is 0x12C, so byte 16 holds 0x2C and byte 17 holds the high byte 1.
    EXPECT_EQ(bytes[32 + 17], 1);
    // Reserved descriptor bytes are zeros.
    EXPECT_EQ(bytes.substr(32 + 12, 4), std::string(4, '\0'));
    EXPECT_EQ(bytes.substr(32 + 18, 14), std::string(14, '\0'));

    // Decoding must rebuild the 300 width from both bytes, and give back the decimals and the
    // offsets unchanged.
    Result<dbf::Layout> back = decode(bytes);
    ASSERT_TRUE(back.ok()) << back.error().message();
    ASSERT_EQ(back.value().fields.size(), 3u);
    EXPECT_EQ(back.value().fields[0].width, 300);
    EXPECT_EQ(back.value().fields[1].decimals, 3);
    EXPECT_EQ(back.value().fields[2].offset, 313);
}

// Both readings are checked only on these bytes: 124 and 126 read as 1900 plus the byte, 24 and 0
// as years in the 2000s, and 99 and 85 as years in the 1900s.
TEST(DbfFormat, ReadsBothYearConventions) {
    const struct {
        std::uint8_t byte;
        int year;
    } cases[] = {{126, 2026}, {124, 2024}, {99, 1999}, {24, 2024}, {0, 2000}, {85, 1985}};
    for (const auto& c : cases) {
        dbf::Header h;
        h.year_byte = c.byte;
        EXPECT_EQ(dbf::header_date(h).year, c.year) << int(c.byte);
    }
}

TEST(DbfFormat, AcceptsWhatOtherWritersDo) {
    // A lone 0x0D, junk after the NUL of a name, blanks padding a name, junk in reserved bytes.
    RawField junk{"", 'C', 4};
    junk.name_bytes = std::string("NAZWA\0XY\x7F\0\0", 11);
    RawField padded{"", 'N', 5, 1};
    padded.name_bytes = std::string("ILE  \0\0\0\0\0\0", 11);
    std::string bytes = dbf_bytes({junk, padded}, {}, RawShape{});
    // Offset 12 is in the table header's reserved bytes and 32 + 20 is in the first descriptor's
    // reserved bytes. Junk at either spot must not refuse the file.
    bytes[12] = '\x55';
    bytes[32 + 20] = '\x66';
    Result<dbf::Layout> layout = decode(bytes);
    ASSERT_TRUE(layout.ok()) << layout.error().message();
    EXPECT_EQ(layout.value().fields[0].name, "NAZWA");
    EXPECT_EQ(layout.value().fields[1].name, "ILE");
    // The default RawShape writes the lone terminator, so the header is 32 + 2 × 32 + 1 = 97
    // bytes.
    EXPECT_EQ(layout.value().header.header_length, 32 + 64 + 1);
}

TEST(DbfFormat, FaultsNameTheOffsetAndWhat) {
    // Record length is 1 + 3 + 5 = 9. The 8-byte record is one byte short, so dbf_bytes puts the
    // blank deletion flag in front of it.
    const std::string good = dbf_bytes({{"KOD", 'C', 3}, {"ILE", 'N', 5, 2}}, {"abc 1.25"});
    // Overwrites bytes of a copy of good from `at` onward. The file keeps its length unless the
    // patch runs past the end.
    auto with = [&](std::size_t at, std::string bytes) {
        std::string out = good;
        out.replace(at, bytes.size(), bytes);
        return out;
    };
    const struct {
        std::string bytes;
        std::int64_t offset;
        std::string what;
    } cases[] = {
        {good.substr(0, 20), 0, "shorter than the 32-byte table header"},
        {with(0, "\x30"), 0, "unknown version byte 0x30"},
        {with(8, std::string("\x30\x00", 2)), 8, "leaves no room for a field descriptor"},
        {with(8, std::string("\x00\x10", 2)), 8, "runs past the end of the file"},
        {with(10, std::string("\x01\x00", 2)), 10, "record length 1 is too short"},
        {with(10, std::string("\x0A\x00", 2)), 10, "does not match the fields"},
        {with(32, std::string(11, 'K')), 32, "no NUL"},
        {with(32, std::string(1, '\0')), 32, "empty field name"},
        {with(33, "\x01"), 33, "holds byte 0x01"},
        {with(32 + 11, "X"), 43, "unknown type byte 0x58"},
        {with(64 + 17, "\x05"), 64 + 17, "5 decimals in a width of 5"},
        {with(32 + 16, std::string(1, '\0')), 48, "width 0"},
        {with(64, "KOD"), 64, "appears twice"},
        {with(96, "Z"), 96, "cut off by the header length"},
        {dbf_bytes({{"UWAGI", 'M', 10}}, {}), 32 + 11,
         "memo field UWAGI in a table whose header names no memo"},
        {with(64 + 11, "M"), 64 + 16, "memo field ILE is 5 bytes wide (10 expected)"},
    };
    for (const auto& c : cases) {
        // Reading other programs' layouts lets only a doubled name through.
        if (c.what != "appears twice") {
            EXPECT_FALSE(
                dbf::decode_layout(c.bytes, c.bytes.size(), "t.dbf", dbf::LayoutReading::readable)
                    .ok())
                << c.what;
        }
        Result<dbf::Layout> layout = decode(c.bytes);
        ASSERT_FALSE(layout.ok()) << c.what;
        EXPECT_EQ(layout.error().kind, Fault::corrupt) << c.what;
        // The offset is the byte at fault. For example, 64 + 17 is the second descriptor's
        // decimals byte, 48 is the first descriptor's width byte, and 64 + 16 is the width byte of
        // the field turned into a memo.
        EXPECT_EQ(layout.error().offset, c.offset) << c.what;
        EXPECT_NE(layout.error().message().find(c.what), std::string::npos)
            << layout.error().message();
        EXPECT_EQ(layout.error().file, "t.dbf");
    }
}

// What other programs write and the engine would not write to: refused for writing, read
// for reading as other readers read it.
TEST(DbfFormat, OtherProgramsLayoutsAreReadButNotWritten) {
    // Each case must be refused by the strict reading and accepted by the readable one. A blank
    // refusal means the message is not checked, as for a table with no fields.
    const struct {
        const char* name;
        std::string bytes;
        std::string refusal;              // when opened for writing
        std::vector<std::string> fields;  // as read
    } cases[] = {
        {"a name twice, and a third time",
         dbf_bytes({{"KOD", 'C', 1}, {"kod", 'C', 1}, {"KOD_2", 'C', 1}, {"KOD", 'C', 1}},
                   {"abcd"}),
         "appears twice",
         {"KOD", "kod_2", "KOD_2_2", "KOD_3"}},
        {"code page 852 letters",
         dbf_bytes({{"ILO\x98\x86", 'C', 2}}, {"ab"}),
         "holds byte 0x98",
         {"ILO\x98\x86"}},
        {"no fields", dbf_bytes({}, {}), "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result<dbf::Layout> strict = decode(c.bytes);
        ASSERT_FALSE(strict.ok());
        if (!c.refusal.empty()) {
            EXPECT_NE(strict.error().message().find(c.refusal), std::string::npos)
                << strict.error().message();
        }
        Result<dbf::Layout> read =
            dbf::decode_layout(c.bytes, c.bytes.size(), "t.dbf", dbf::LayoutReading::readable);
        ASSERT_TRUE(read.ok()) << read.error().message();
        std::vector<std::string> names;
        for (const Field& f : read.value().fields) names.push_back(f.name);
        // Doubled names are made unique when read, and the comparison ignores case. The second KOD
        // becomes kod_2. KOD_2 then clashes with it and becomes KOD_2_2, and the fourth KOD
        // becomes KOD_3.
        EXPECT_EQ(names, c.fields);
    }
}

TEST(DbfFormat, DateWidthIsChecked) {
    // No records are given, so the refusal comes from the descriptor's width alone.
    Result<dbf::Layout> layout = decode(dbf_bytes({{"DATA", 'D', 6}}, {}));
    ASSERT_FALSE(layout.ok());
    EXPECT_NE(layout.error().message().find("date field DATA is 6 bytes wide (8 expected)"),
              std::string::npos);
}

}  // namespace
}  // namespace vq5::table
