// Tables shaped the way other programs leave them are read as meant, and damaged ones are
// refused with the file, the offset and the fault named, their bytes left exactly as they were.

#include <gtest/gtest.h>

#include <filesystem>

#include "dbf_test_util.h"
#include "platform/table/table.h"

namespace vq5::table {
namespace {

using namespace testing;

// Each record is one flag byte plus 3 + 6 + 1 field bytes, 11 in all, and the header is 32 bytes,
// three 32-byte descriptors and a lone terminator, 129 in all; the offsets and sizes checked below
// are built from these two numbers.
const std::vector<RawField> kFields = {{"KOD", 'C', 3}, {"ILE", 'N', 6, 2}, {"OK", 'L', 1}};

// Walks from record 1 forward one record at a time, asking for read-ahead, until the table reports
// its end, and gathers each KOD value; the loop ends only through at_end, so a table that never
// reached its end would never return.
std::vector<std::string> codes_of(Table& t) {
    std::vector<std::string> codes;
    for (expect_ok(t.go_to(1)); !t.at_end(); expect_ok(t.go_to(t.recno() + 1, Fetch::read_ahead))) {
        codes.push_back(text_of(t, "KOD"));
    }
    return codes;
}

TEST(TableShapes, RecordsAreCountedByTheHeaderButNeverReadPastTheEnd) {
    const std::vector<std::string> three = {"AAA  1.00T", "BBB  2.00F", "CCC  3.00T"};
    // Each case pairs a file shape with the KOD values a scan must yield. In every case the
    // reported count must equal the number of codes, that is, the records both claimed by the
    // header and wholly present. The partial case keeps the 129-byte header, two whole 11-byte
    // records and 3 bytes of the third (129 + 25), so only AAA and BBB are read.
    const struct {
        const char* shape;
        std::string bytes;
        std::vector<std::string> codes;
    } cases[] = {
        {"count below the records (an append in progress)",
         dbf_bytes(kFields, three, RawShape{.count = 2}),
         {"AAA", "BBB"}},
        {"count past the records (a file cut short)",
         dbf_bytes(kFields, three, RawShape{.count = 5}),
         {"AAA", "BBB", "CCC"}},
        {"a trailing partial record",
         dbf_bytes(kFields, three, RawShape{.end_mark = false}).substr(0, 32 + 96 + 1 + 25),
         {"AAA", "BBB"}},
        {"no end mark",
         dbf_bytes(kFields, three, RawShape{.end_mark = false}),
         {"AAA", "BBB", "CCC"}},
        {"bytes after the end mark", dbf_bytes(kFields, three) + "junk", {"AAA", "BBB", "CCC"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shape);
        TestTree tree;
        tree.file("t.dbf", c.bytes);
        auto t = open_table(tree.path("t.dbf"), fs::ShareMode::shared);
        ASSERT_TRUE(t);
        EXPECT_EQ(codes_of(*t), c.codes);
        EXPECT_EQ(t->record_count().value(), c.codes.size());
        // A fresh read of a record past the physical end lands on the end, too.
        expect_ok(t->go_to(3));
        // Record 3 exists only where three codes were read; where fewer, the move lands on the end
        // instead of reading a short or missing record.
        EXPECT_EQ(t->at_end(), c.codes.size() < 3);
    }
}

TEST(TableShapes, FieldsAsOtherWritersLeaveThem) {
    TestTree tree;
    RawShape shape;
    shape.year_byte = 26;  // year without century
    // Trailing blanks and a bare point in numbers, logicals in lower case, Y/N and '?'.
    tree.file("t.dbf",
              dbf_bytes(kFields, {"AAA12.5  t", "BBB-1    y", "CCC      ?", "DDD   .5 n"}, shape));
    auto t = open_table(tree.path("t.dbf"), fs::ShareMode::shared);
    ASSERT_TRUE(t);
    // The header's year 26 must come back as 2026.
    EXPECT_EQ(t->last_update().year, 2026);
    // Expected values in file order: "12.5  " with trailing blanks is 12.5, "-1" with blanks is
    // -1, an all-blank number is 0 and "   .5 " with nothing before the point is 0.5; lower-case t
    // and y read true, while ? and n read false.
    const struct {
        double ile;
        bool ok;
    } expected[] = {{12.5, true}, {-1, true}, {0, false}, {0.5, false}};
    for (const auto& e : expected) {
        ASSERT_FALSE(t->at_end());
        EXPECT_DOUBLE_EQ(number_of(*t, "ILE"), e.ile) << t->recno();
        EXPECT_EQ(field_of(*t, "OK"), Value::logical(e.ok)) << t->recno();
        expect_ok(t->go_to(t->recno() + 1));
    }
    // After four records the next position must be the end, so no further record is read from
    // these bytes.
    EXPECT_TRUE(t->at_end());
}

TEST(TableShapes, AnyFlagButTheStarIsALiveRecord) {
    TestTree tree;
    // The first record carries '*', the second '#' and the third a blank; only the star marks a
    // record deleted.
    tree.file("t.dbf", dbf_bytes(kFields, {"*AAA  1.00T", "#BBB  2.00F", " CCC  3.00T"}));
    auto t = open_table(tree.path("t.dbf"));
    ASSERT_TRUE(t);
    // Right after opening, the table stands on record 1, the starred one.
    EXPECT_TRUE(t->deleted());
    expect_ok(t->go_to(2));
    EXPECT_FALSE(t->deleted());
}

TEST(TableShapes, AppendsToAForeignShapedFileLandWhereTheHeaderSays) {
    // Lone 0x0D terminator and no end mark: the new record goes at header length + count *
    // record length and the end mark follows it.
    TestTree tree;
    tree.file("t.dbf", dbf_bytes(kFields, {"AAA  1.00T"}, RawShape{.end_mark = false}));
    {
        auto t = open_table(tree.path("t.dbf"), fs::ShareMode::shared);
        ASSERT_TRUE(t);
        expect_ok(t->append_blank());
        put(*t, "KOD", Value::text("BBB"));
        expect_ok(t->close());
    }
    const std::string bytes = tree.read("t.dbf");
    // Expected size: 129-byte header, two 11-byte records and one end mark, 152 bytes. The new
    // record starts at 129 + 11 = 140 and holds a blank flag, BBB and blanks for ILE and OK,
    // followed by 0x1A; the 32-bit count at offset 4 is now 2.
    EXPECT_EQ(bytes.size(), 32u + 96 + 1 + 2 * 11 + 1);
    EXPECT_EQ(bytes.substr(32 + 96 + 1 + 11), std::string(" BBB       ") + "\x1A");
    EXPECT_EQ(dbf::get_u32(bytes.data() + 4), 2u);
}

TEST(TableShapes, AnAppendWritesOverARecordLeftPastTheCount) {
    // An append interrupted before its count was written leaves a record the count does not
    // hold; the next append takes its place.
    TestTree tree;
    tree.file("t.dbf", dbf_bytes(kFields, {"AAA  1.00T", "BBB  2.00F"}, RawShape{.count = 1}));
    {
        auto t = open_table(tree.path("t.dbf"), fs::ShareMode::shared);
        ASSERT_TRUE(t);
        // known_count follows the header, not the bytes present.
        EXPECT_EQ(t->known_count(), 1u);
        expect_ok(t->append_blank());
        // The new record number is the count plus one, 2, so it lands on BBB's bytes rather than
        // after them.
        EXPECT_EQ(t->recno(), 2u);
        put(*t, "KOD", Value::text("NEW"));
        expect_ok(t->close());
    }
    auto t = open_table(tree.path("t.dbf"), fs::ShareMode::shared);
    ASSERT_TRUE(t);
    EXPECT_EQ(codes_of(*t), (std::vector<std::string>{"AAA", "NEW"}));
    // Writing over BBB instead of adding a record keeps the file at 129 + 2 * 11 + 1 = 152 bytes.
    EXPECT_EQ(tree.read("t.dbf").size(), 32u + 96 + 1 + 2 * 11 + 1);
}

TEST(TableShapes, DamagedFilesAreRefusedAndLeftAlone) {
    const std::string good = dbf_bytes(kFields, {"AAA  1.00T", "BBB  2.00F"});
    // Copies the good file and overwrites bytes.size() bytes at offset at, keeping the length, so
    // each case damages one spot.
    auto with = [&](std::size_t at, std::string bytes) {
        std::string out = good;
        out.replace(at, bytes.size(), bytes);
        return out;
    };
    // Offsets follow the layout: header length at 8, record length at 10, descriptor n at 32 + 32
    // * n with its type at +11 and width at +16. ILE's type is therefore at 64 + 11 = 75 and OK's
    // width at 96 + 16 = 112. The cut files are 70 bytes, short of the 129-byte header, and 12
    // bytes, short of 32.
    const struct {
        const char* damage;
        std::string bytes;
        std::string fault;
    } cases[] = {
        {"header length", with(8, std::string("\x20\x00", 2)), "offset 8: header length 32"},
        {"record length", with(10, std::string("\x0C\x00", 2)), "offset 10: record length 12"},
        {"descriptor type", with(64 + 11, "F"), "offset 75: field ILE has unknown type byte 0x46"},
        {"descriptor width", with(96 + 16, std::string(1, '\x02')),
         "offset 112: logical field OK is 2 bytes wide"},
        {"cut inside the descriptors", good.substr(0, 70), "header length 129 runs past the end"},
        {"cut inside the header", good.substr(0, 12), "shorter than the 32-byte table header"},
        {"version", with(0, "\x8B"), "offset 0: unknown version byte 0x8B"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.damage);
        TestTree tree;
        tree.file("zly.dbf", c.bytes);
        const std::string path = tree.path("zly.dbf");
        // Both share modes are tried, so an exclusive open must refuse the same damage as a shared
        // one.
        for (fs::ShareMode mode : {fs::ShareMode::shared, fs::ShareMode::exclusive}) {
            Result<std::unique_ptr<Table>> t = Table::open(path, mode);
            ASSERT_FALSE(t.ok());
            EXPECT_EQ(t.error().kind, Fault::corrupt);
            const std::string message = t.error().message();
            // rfind(path, 0) is 0 only when the message begins with the path, so the file is named
            // first.
            EXPECT_EQ(message.rfind(path, 0), 0u) << message;
            EXPECT_NE(message.find(c.fault), std::string::npos) << message;
        }
        // Comparing the bytes after both attempts shows that neither open wrote to the damaged
        // file.
        EXPECT_EQ(tree.read("zly.dbf"), c.bytes);
    }
}

TEST(TableShapes, ADamagedMemoFileIsRefusedAndLeftAlone) {
    TestTree tree;
    expect_ok(create_table(tree.path("m.dbf"), {{"UWAGI", 'M', 10}}));
    // The memo file is replaced by two bytes, far shorter than the one 512-byte block create_table
    // writes.
    tree.file("m.dbt", std::string("\x01\x00", 2));
    Result<std::unique_ptr<Table>> t = Table::open(tree.path("m.dbf"), fs::ShareMode::shared);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.error().kind, Fault::corrupt);
    EXPECT_NE(t.error().message().find("m.dbt: offset 0: memo file is 2 bytes long"),
              std::string::npos)
        << t.error().message();
    EXPECT_EQ(tree.read("m.dbt"), std::string("\x01\x00", 2));
}

TEST(TableShapes, AMemoPointingOutsideItsFileReadsEmptyAndSaysWhy) {
    TestTree tree;
    expect_ok(create_table(tree.path("m.dbf"), {{"UWAGI", 'M', 10}}));
    {
        auto t = open_table(tree.path("m.dbf"));
        ASSERT_TRUE(t);
        expect_ok(t->append_blank());
        // set_raw writes the field bytes as given, pointing the memo at block 99 in a .dbt that
        // holds only the block create_table wrote.
        expect_ok(t->set_raw(0, "        99"));
        expect_ok(t->close());
    }
    auto t = open_table(tree.path("m.dbf"), fs::ShareMode::shared);
    ASSERT_TRUE(t);
    // Reading the field yields empty text instead of failing, while memo_text returns the reason
    // as an error.
    EXPECT_EQ(text_of(*t, "UWAGI"), "");
    Result<std::string> memo = t->memo_text(0);
    ASSERT_FALSE(memo.ok());
    EXPECT_NE(memo.error().message().find("memo block 99 lies outside the file"),
              std::string::npos);
}

TEST(TableShapes, AnAppendRefusesACountPastTheRecords) {
    TestTree tree;
    // The header claims 4 records but only one is stored; a count past the records, unlike one
    // below them, makes append_blank fail as corrupt.
    const std::string bytes = dbf_bytes(kFields, {"AAA  1.00T"}, RawShape{.count = 4});
    tree.file("t.dbf", bytes);
    auto t = open_table(tree.path("t.dbf"), fs::ShareMode::shared);
    ASSERT_TRUE(t);
    Status s = t->append_blank();
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.error().kind, Fault::corrupt);
    EXPECT_NE(s.error().message().find("header counts 4 records but the file holds 1"),
              std::string::npos);
    // close still succeeds, and the file stays byte for byte as written.
    expect_ok(t->close());
    EXPECT_EQ(tree.read("t.dbf"), bytes);
}

}  // namespace
}  // namespace vq5::table
