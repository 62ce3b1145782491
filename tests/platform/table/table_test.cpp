// A table as one process sees it: creation from a field list, the bytes of header, records and
// end mark, reading and writing every field kind, memos in the .dbt, the deleted flag, field
// lookup by name, and the refusals (wrong kind, no record, no lock, reading-only open).

#include "platform/table/table.h"

#include <gtest/gtest.h>

#include "dbf_test_util.h"

namespace vq5::table {
namespace {

using namespace testing;

// Record length is 1 + 12 + 10 + 8 + 1 + 10 = 42 and the header is 32 + 5 * 32 + 2 = 194 bytes;
// the tests below use both numbers as offsets.
const std::vector<FieldDef> kEveryKind = {
    {"NAZWA", 'C', 12}, {"ILOSC", 'N', 10, 3}, {"DATA", 'D', 8},
    {"JEST", 'L', 1},   {"UWAGI", 'M', 10},
};

class TableTest : public ::testing::Test {
  protected:
    // Every table created or opened here uses clock_, so header dates are fixed: create stamps
    // 2026-03-15, and one test moves the clock on.
    TableTest() : clock_(test_clock()), path_(tree_.path("tow.dbf")) {}

    // Creates the table at path_ from the given fields, replacing any table there, then opens it,
    // alone unless told otherwise.
    std::unique_ptr<Table> make(const std::vector<FieldDef>& fields = kEveryKind,
                                fs::ShareMode mode = fs::ShareMode::exclusive) {
        expect_ok(create_table(path_, fields, &clock_));
        return open_table(path_, mode, &clock_);
    }

    TestTree tree_;
    FixedClock clock_;
    std::string path_;
};

TEST_F(TableTest, CreateWritesAnEmptyTableAsTheFormatSays) {
    expect_ok(create_table(path_, kEveryKind, &clock_));
    const std::string bytes = tree_.read("tow.dbf");
    const std::size_t header_length = 32 + 5 * 32 + 2;
    // An empty table is the header plus the one-byte end mark, nothing else.
    ASSERT_EQ(bytes.size(), header_length + 1);
    // 0x83 is the version byte for a table with a memo field; the table without one below gets
    // 0x03.
    EXPECT_EQ(static_cast<unsigned char>(bytes[0]), 0x83);
    EXPECT_EQ(std::string(bytes, 1, 3), std::string("\x7E\x03\x0F"));  // 126 = 2026 - 1900
    EXPECT_EQ(dbf::get_u32(bytes.data() + 4), 0u);
    EXPECT_EQ(dbf::get_u16(bytes.data() + 8), header_length);
    // Offset 4 holds the 32-bit record count, 8 the 16-bit header length and 10 the 16-bit record
    // length, the flag byte plus the five widths.
    EXPECT_EQ(dbf::get_u16(bytes.data() + 10), 1 + 12 + 10 + 8 + 1 + 10);
    // The header ends in 0x0D 0x00, two bytes counted in the 194, and the end mark 0x1A follows
    // straight after.
    EXPECT_EQ(bytes.substr(header_length - 2), std::string("\x0D\x00\x1A", 3));

    const std::string memo = tree_.read("tow.dbt");
    // The new memo file is one 512-byte block whose first 32-bit word, the next free block, is 1,
    // so the first memo goes to block 1.
    ASSERT_EQ(memo.size(), 512u);
    EXPECT_EQ(dbf::get_u32(memo.data()), 1u);
    EXPECT_EQ(memo[16], 0x03);

    // Without a memo field: version 0x03 and no .dbt.
    expect_ok(create_table(tree_.path("x.dbf"), {{"A", 'C', 1}}, &clock_));
    EXPECT_EQ(tree_.read("x.dbf")[0], 0x03);
    EXPECT_FALSE(tree_.exists("x.dbt"));
}

TEST_F(TableTest, CreateRefusesFieldListsThatCannotBeStored) {
    // Each list must be refused as bad_request: no fields, a name starting with a digit, an
    // 11-letter name, a blank inside a name, two names equal but for case, an unknown type, zero
    // width, as many decimals as width, a number 256 wide, and two 40000-byte fields whose sum,
    // 80001, cannot fit the 16-bit record length.
    const std::vector<std::vector<FieldDef>> bad = {
        {},
        {{"1ABC", 'C', 3}},
        {{"TOOLONGNAME", 'C', 3}},
        {{"A B", 'C', 3}},
        {{"A", 'C', 3}, {"a", 'N', 3}},
        {{"A", 'X', 3}},
        {{"A", 'C', 0}},
        {{"A", 'N', 5, 5}},
        {{"A", 'N', 256}},
        {{"A", 'C', 40000}, {"B", 'C', 40000}},
    };
    for (const auto& fields : bad) {
        Status s = create_table(path_, fields, &clock_);
        EXPECT_FALSE(s.ok()) << fields.size();
        if (!s.ok()) {
            EXPECT_EQ(s.error().kind, Fault::bad_request);
        }
    }
    // Names are stored trimmed and in upper case; D, L and M get their standard widths.
    expect_ok(create_table(path_, {{" kod ", 'c', 3}, {"d", 'D', 3}}, &clock_));
    auto t = open_table(path_);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->field(0).name, "KOD");
    // D was asked for 3 bytes but is stored 8 wide.
    EXPECT_EQ(t->field(1).width, 8);
}

TEST_F(TableTest, EveryKindIsWrittenAndReadBack) {
    auto t = make();
    ASSERT_TRUE(t);
    expect_ok(t->append_blank());
    put(*t, "NAZWA", Value::text("\xA5\x86\xA9 m\x88ka"));  // cp852 bytes
    put(*t, "ILOSC", Value::number(-12.3456));
    put(*t, "DATA", Value::date(ymd(2025, 12, 31)));
    put(*t, "JEST", Value::logical(true));
    // Memo text keeps its exact bytes, line ends included, through the .dbt.
    put(*t, "UWAGI", Value::text("line one\x8D\x0Aline two\r\n"));
    expect_ok(t->append_blank());
    // The second record sets only ILOSC and an empty date, leaving the other fields blank.
    put(*t, "ILOSC", Value::number(7));
    put(*t, "DATA", Value::empty_date());
    expect_ok(t->close());

    const std::string bytes = tree_.read("tow.dbf");
    const std::size_t header_length = 32 + 5 * 32 + 2, record_length = 42;
    ASSERT_EQ(bytes.size(), header_length + 2 * record_length + 1);
    EXPECT_EQ(dbf::get_u32(bytes.data() + 4), 2u);
    // Record 1: blank flag, the 8-byte name padded with 4 blanks to 12, -12.3456 rounded to 3
    // decimals and right-aligned in 10 as "   -12.346", the date as YYYYMMDD, T, and memo block 1
    // right-aligned in 10.
    EXPECT_EQ(
        bytes.substr(header_length, record_length),
        std::string(" \xA5\x86\xA9 m\x88ka    ") + "   -12.346" + "20251231" + "T" + "         1");
    // Record 2: flag and 12 name bytes blank, 7 written as "     7.000", then blanks for the empty
    // date, the unset logical and the absent memo.
    EXPECT_EQ(bytes.substr(header_length + record_length, record_length),
              std::string(13, ' ') + "     7.000" + std::string(8 + 1 + 10, ' '));
    EXPECT_EQ(bytes.back(), '\x1A');

    // Reopening reads the stored bytes back, not the values just written.
    t = open_table(path_);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->known_count(), 2u);
    // Text comes back with its padding blanks, and a lower-case name still finds NAZWA.
    EXPECT_EQ(text_of(*t, "nazwa"), "\xA5\x86\xA9 m\x88ka    ");
    // The number reads back as stored, -12.346, and keeps its 3 decimals.
    EXPECT_EQ(field_of(*t, "ILOSC"), Value::number(-12.346));
    EXPECT_EQ(field_of(*t, "ILOSC").decimals(), 3);
    EXPECT_EQ(field_of(*t, "DATA"), Value::date(ymd(2025, 12, 31)));
    EXPECT_EQ(field_of(*t, "JEST"), Value::logical(true));
    EXPECT_EQ(text_of(*t, "UWAGI"), "line one\x8D\x0Aline two\r\n");
    expect_ok(t->go_to(2));
    EXPECT_EQ(field_of(*t, "DATA"), Value::empty_date());
    EXPECT_EQ(field_of(*t, "JEST"), Value::logical(false));  // blank: not set
    EXPECT_EQ(text_of(*t, "UWAGI"), "");
}

TEST_F(TableTest, AFreshRecordIsAllBlanksAndTheEndReadsBlank) {
    auto t = make();
    ASSERT_TRUE(t);
    expect_ok(t->append_blank());
    expect_ok(t->commit());
    // append_blank plus commit leaves the flag and all 41 field bytes blank.
    EXPECT_EQ(t->raw_record(), std::string(42, ' '));
    EXPECT_FALSE(t->deleted());
    expect_ok(t->go_to(2));
    // Moving one past the last record reaches the end, whose recno is the count plus one, 2, and
    // whose fields read blank: a number as 0 and text as 12 blanks; a write there is refused as
    // bad_request.
    EXPECT_TRUE(t->at_end());
    EXPECT_EQ(t->recno(), 2u);
    EXPECT_EQ(field_of(*t, "ILOSC"), Value::number(0));
    EXPECT_EQ(text_of(*t, "NAZWA"), std::string(12, ' '));
    EXPECT_EQ(t->set(0, Value::text("x")).error().kind, Fault::bad_request);
}

TEST_F(TableTest, FieldsAreFoundByNameInAnyCase) {
    auto t = make();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->field_count(), 5);
    // Indexes follow the order of kEveryKind whatever letter case is asked; a near miss or an
    // empty name yields nullopt.
    EXPECT_EQ(t->field_index("ilosc"), 1);
    EXPECT_EQ(t->field_index("Uwagi"), 4);
    EXPECT_EQ(t->field_index("ILOSCI"), std::nullopt);
    EXPECT_EQ(t->field_index(""), std::nullopt);
    const Field& f = t->field(*t->field_index("ilosc"));
    EXPECT_EQ(f.name, "ILOSC");
    EXPECT_EQ(f.type, 'N');
    EXPECT_EQ(f.width, 10);
    EXPECT_EQ(f.decimals, 3);
}

TEST_F(TableTest, ValuesOfAnotherKindAreRefused) {
    auto t = make();
    ASSERT_TRUE(t);
    expect_ok(t->append_blank());
    const struct {
        const char* field;
        Value value;
    } cases[] = {{"NAZWA", Value::number(1)},
                 {"ILOSC", Value::text("1")},
                 {"DATA", Value::text("20250101")},
                 {"JEST", Value()},
                 {"UWAGI", Value::logical(true)}};
    // A date field refuses even its stored string form, and a logical refuses a default Value.
    for (const auto& c : cases) {
        Status s = t->set(*t->field_index(c.field), c.value);
        ASSERT_FALSE(s.ok()) << c.field;
        EXPECT_EQ(s.error().kind, Fault::bad_request);
        // Each refusal's message names the field.
        EXPECT_NE(s.error().message().find(c.field), std::string::npos) << s.error().message();
    }
    // None of the refused writes touched the record: all 42 bytes are still blank.
    EXPECT_EQ(t->raw_record(), std::string(42, ' '));
}

TEST_F(TableTest, MemosAreAppendedAtTheNextFreeBlock) {
    auto t = make();
    ASSERT_TRUE(t);
    expect_ok(t->append_blank());
    const std::string long_text(700, 'x');  // needs two blocks with its terminator
    put(*t, "UWAGI", Value::text(long_text));
    // 700 bytes plus the two 0x1A terminators make 702, more than one 512-byte block, so the text
    // takes blocks 1 and 2 and the next free block becomes 3.
    EXPECT_EQ(t->raw_field(4), "         1");
    put(*t, "UWAGI", Value::text("short"));  // a change is appended, never written in place
    // The short text goes to block 3, leaving blocks 1 and 2 as they were, and the next free block
    // becomes 4.
    EXPECT_EQ(t->raw_field(4), "         3");
    put(*t, "UWAGI", Value::text(""));
    // Empty text blanks the field and takes no block: the header still says 4 and the file stays 4
    // * 512 bytes.
    EXPECT_EQ(t->raw_field(4), std::string(10, ' '));
    expect_ok(t->close());

    const std::string memo = tree_.read("tow.dbt");
    EXPECT_EQ(dbf::get_u32(memo.data()), 4u);
    ASSERT_EQ(memo.size(), 4 * 512u);
    EXPECT_EQ(memo.substr(512, 700), long_text);
    EXPECT_EQ(memo.substr(512 + 700, 2), "\x1A\x1A");
    // Block 3 starts at 3 * 512 = 1536 and holds the text and its two terminators.
    EXPECT_EQ(memo.substr(3 * 512, 7), "short\x1A\x1A");
}

TEST_F(TableTest, DeletedFlagIsTheFirstByte) {
    auto t = make();
    ASSERT_TRUE(t);
    expect_ok(t->append_blank());
    expect_ok(t->set_deleted(true));
    EXPECT_TRUE(t->deleted());
    expect_ok(t->commit());
    // Offset 194 is the first byte of record 1, right after the header.
    EXPECT_EQ(tree_.read("tow.dbf")[32 + 5 * 32 + 2], '*');
    expect_ok(t->set_deleted(false));
    expect_ok(t->commit());
    EXPECT_EQ(tree_.read("tow.dbf")[32 + 5 * 32 + 2], ' ');
}

TEST_F(TableTest, SharedWritesNeedTheRecordOrTheFileLocked) {
    // make's own open is dropped at once, so the shared open below is the only one.
    make({{"A", 'C', 3}}).reset();
    auto t = open_table(path_, fs::ShareMode::shared, &clock_);
    ASSERT_TRUE(t);
    expect_ok(t->append_blank());  // leaves the new record locked
    EXPECT_EQ(t->locked_record(), 1u);
    // The lock append_blank left covers this write.
    expect_ok(t->set(0, Value::text("one")));
    expect_ok(t->unlock());
    // Without a lock, a shared open refuses the write as not_locked.
    Status refused = t->set(0, Value::text("two"));
    ASSERT_FALSE(refused.ok());
    EXPECT_EQ(refused.error().kind, Fault::not_locked);
    EXPECT_TRUE(t->lock_record(1));
    expect_ok(t->set(0, Value::text("two")));
    expect_ok(t->unlock());
    // A file lock also permits writing the record.
    EXPECT_TRUE(t->lock_file());
    expect_ok(t->set(0, Value::text("thr")));
    expect_ok(t->unlock());
    // reread fetches the record from the file, showing that the last write landed.
    expect_ok(t->reread());
    EXPECT_EQ(text_of(*t, "A"), "thr");
}

TEST_F(TableTest, AReadingOnlyOpenNeverWrites) {
    make({{"A", 'C', 3}}).reset();
    const std::string before = tree_.read("tow.dbf");
    OpenOptions options;
    options.access = fs::Access::read_only;
    Result<std::unique_ptr<Table>> t = Table::open(path_, fs::ShareMode::shared, options);
    ASSERT_TRUE(t.ok());
    // On a read-only open, appends and locks both fail; the comparison after close shows that
    // nothing was written.
    EXPECT_FALSE(t.value()->append_blank().ok());
    EXPECT_FALSE(t.value()->lock_record(1));
    expect_ok(t.value()->close());
    EXPECT_EQ(tree_.read("tow.dbf"), before);
}

TEST_F(TableTest, HeaderDateFollowsTheClockOnChange) {
    make({{"A", 'C', 3}}).reset();
    // The clock moves to 2027-01-02 after create stamped 2026-03-15.
    clock_.set(ymd(2027, 1, 2), 0);
    auto t = open_table(path_, fs::ShareMode::exclusive, &clock_);
    ASSERT_TRUE(t);
    // Opening leaves the stored date as it was.
    EXPECT_EQ(t->last_update(), (Ymd{2026, 3, 15}));
    expect_ok(t->append_blank());
    expect_ok(t->commit());
    // After a change, bytes 1 to 3 are 127 (2027 - 1900), 1 and 2, and bytes 4 to 7 are the count
    // 1 as a little-endian 32-bit number.
    EXPECT_EQ(tree_.read("tow.dbf").substr(1, 7), std::string("\x7F\x01\x02\x01\x00\x00\x00", 7));
}

TEST_F(TableTest, MissingTableAndMissingMemoAreTold) {
    Result<std::unique_ptr<Table>> none =
        Table::open(tree_.path("none.dbf"), fs::ShareMode::shared);
    ASSERT_FALSE(none.ok());
    EXPECT_EQ(none.error().kind, Fault::not_found);
    make().reset();
    // Deleting the .dbt of a table with a memo field makes the open fail too, as not_found with
    // the memo path in the message.
    std::filesystem::remove(tree_.path("tow.dbt"));
    Result<std::unique_ptr<Table>> no_memo = Table::open(path_, fs::ShareMode::shared);
    ASSERT_FALSE(no_memo.ok());
    EXPECT_EQ(no_memo.error().kind, Fault::not_found);
    EXPECT_NE(no_memo.error().message().find("tow.dbt"), std::string::npos);
}

TEST_F(TableTest, MemoFileIsFoundInAnyLetterCase) {
    make().reset();
    std::filesystem::rename(tree_.path("tow.dbt"), tree_.path("TOW.DBT"));
    // memo_path_for returns the name as it exists on disk; for AS.DBF, with no memo file present,
    // it yields AS.DBT.
    EXPECT_EQ(memo_path_for(path_), tree_.path("TOW.DBT"));
    EXPECT_EQ(memo_path_for(tree_.path("AS.DBF")), tree_.path("AS.DBT"));
    auto t = open_table(path_);
    ASSERT_TRUE(t);
    // has_memo is true, so the open found the upper-case memo file.
    EXPECT_TRUE(t->has_memo());
}

}  // namespace
}  // namespace vq5::table
