// The check command finds each kind of damage a crash, a cut copy or a station gone wrong
// leaves in a data directory, names the file, the offset or record and what is wrong, and
// ends with exit code 1; a sound directory of several tables and indexes passes with one
// summary line and exit code 0.
#include <filesystem>
#include <functional>

#include "cli/dbf/dbf_tool_fixture.h"
#include "platform/table/ntx_format.h"
#include "platform/table/ntx_index.h"

namespace vq5::dbf_tool::testing {
namespace {

using table::FieldDef;

// A small data directory: stock items with four indexes (one unique), document lines and
// headers whose index names share a beginning, customers indexed under a name that pairs
// by field, and a month folder below with a table of its own.
void make_data_dir(const TestTree& dir) {
    // 80 stock rows; records 5 and 40 carry the deleted flag.
    make_table(dir.path("as.dbf"), stock_fields(), stock_rows(), {5, 40});
    make_index(dir.path("as.dbf"), dir.path("as1.ntx"), "MAG+INDEKS");
    make_index(dir.path("as.dbf"), dir.path("as2.ntx"), "NAZWA");
    make_index(dir.path("as.dbf"), dir.path("as3.ntx"), "DTOS(DATA)+INDEKS");
    // Unique index on MAG, which holds only "1" or "2". It keeps the first record of each key.
    make_index(dir.path("as.dbf"), dir.path("asm.ntx"), "MAG", true);

    std::vector<std::vector<Value>> lines, headers, customers;
    for (int i = 1; i <= 30; ++i) {
        // RD alternates between "FV " and "WZ ", NRD is i/3 and LP is i%3. For example, i=4 gives
        // "WZ ", "1", "1".
        lines.push_back({Value::text(i % 2 ? "FV " : "WZ "), Value::text(std::to_string(i / 3)),
                         Value::text(std::to_string(i % 3)), Value::text("T" + std::to_string(i)),
                         Value::number(i * 0.5, 3)});
    }
    for (int i = 1; i <= 10; ++i) {
        headers.push_back({Value::text(i % 2 ? "FV " : "WZ "), Value::text(std::to_string(i)),
                           Value::date(*make_date(2026, 3, i))});
    }
    for (int i = 1; i <= 5; ++i) {
        customers.push_back(
            {Value::text("K" + std::to_string(i)), Value::text("Klient " + std::to_string(i))});
    }
    make_table(dir.path("dow.dbf"),
               {{"RD", 'C', 3},
                {"NRD", 'C', 8},
                {"LP", 'C', 3},
                {"INDEKS", 'C', 8},
                {"ILOSC", 'N', 12, 3}},
               lines);
    make_index(dir.path("dow.dbf"), dir.path("dow1.ntx"), "rd+nrd+lp");
    // The upper-case file name, and dowod1.ntx sharing a beginning with dow1.ntx, make pairing
    // indexes to tables by name nontrivial.
    make_table(dir.path("DOWOD.DBF"), {{"RD", 'C', 3}, {"NRD", 'C', 8}, {"DATA", 'D', 8}}, headers);
    make_index(dir.path("DOWOD.DBF"), dir.path("dowod1.ntx"), "rd+nrd");
    make_table(dir.path("kontr.dbf"), {{"ODB", 'C', 8}, {"NAZWA", 'C', 30}}, customers);
    make_index(dir.path("kontr.dbf"), dir.path("k_odb.ntx"), "odb");

    // A month folder two levels down, with a ten-row copy of the stock table and one index.
    dir.folder("05/12");
    make_table(dir.path("05/12/as.dbf"), stock_fields(), stock_rows(10));
    make_index(dir.path("05/12/as.dbf"), dir.path("05/12/as1.ntx"), "MAG+INDEKS");
}

// 5 tables (as, dow, DOWOD, kontr, 05/12/as) hold 80+30+10+5+10 = 135 records. The indexes are
// 4+1+1+1+1 = 8. The folders are the root, 05 and 05/12.
const char kCleanSummary[] =
    "checked 5 tables (135 records) and 8 indexes in 3 folders: no faults\n";

TEST(Check, SoundDirectoryPassesWithOneLine) {
    TestTree dir;
    make_data_dir(dir);
    const ToolRun r = run_tool_here({"check", dir.root()});
    EXPECT_EQ(r.out, kCleanSummary);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.code, 0);
}

TEST(Check, NamesEachKindOfDamage) {
    struct Case {
        const char* name;
        std::function<void(const TestTree&)> damage;
        std::vector<std::string> expected;  // each must appear in one fault line
    };
    const Case cases[] = {
        {"header count past the end of the file",
         [](const TestTree& d) { patch(d.path("as.dbf"), 4, u32_bytes(83)); },
         {"as.dbf: offset 4: the header counts 83 records, the file holds 80"}},
        {"bad number",
         [](const TestTree& d) {
             // The patch is 10 bytes, the width of CENA, so only that field changes.
             patch(d.path("as.dbf"), field_offset(d.path("as.dbf"), 3, "CENA"), "  12x.50  ");
         },
         {"as.dbf: record 3 (offset ", "field CENA holds \"  12x.50  \", not a number"}},
        {"bad date",
         [](const TestTree& d) {
             // Eight digits, but month 13 and day 45 do not exist.
             patch(d.path("as.dbf"), field_offset(d.path("as.dbf"), 6, "DATA"), "20261345");
         },
         {"as.dbf: record 6 (offset ", "field DATA holds \"20261345\", not a date"}},
        {"memo pointer outside the memo file",
         [](const TestTree& d) {
             // A memo pointer fills the field's 10 characters; block 9999 lies beyond the end of
             // as.dbt.
             patch(d.path("as.dbf"), field_offset(d.path("as.dbf"), 4, "OPIS"), "      9999");
         },
         {"as.dbf: record 4 (offset ", "OPIS points at memo block 9999, outside the memo file"}},
        {"zeroed record",
         [](const TestTree& d) {
             // RD is the first field, so the byte just before it is record 2's deletion flag.
             patch(d.path("dow.dbf"), field_offset(d.path("dow.dbf"), 2, "RD") - 1,
                   std::string(1, '\0'));
         },
         {"dow.dbf: record 2 (offset ", "deletion flag \"\\x00\" is neither blank nor '*'"}},
        {"two keys swapped in an index page",
         [](const TestTree& d) {
             const std::string p = d.path("as1.ntx");
             // Skipping 8 bytes of an item reaches its key. The 9 bytes copied are the MAG+INDEKS
             // key (1+8), so swapping keys 0 and 1 breaks the order on page 1024.
             const std::uint64_t a = item_at(p, 1024, 0) + 8, b = item_at(p, 1024, 1) + 8;
             const std::string bytes = read_bytes(p);
             patch(p, a, bytes.substr(b, 9));
             patch(p, b, bytes.substr(a, 9));
         },
         {"as1.ntx: offset 1024: keys out of order"}},
        {"record missing from an index",
         [](const TestTree& d) {
             table::Result<table::NtxIndex> index = table::NtxIndex::open(d.path("as1.ntx"));
             ASSERT_TRUE(index.ok());
             // Record 7 has MAG "1" (7%3≠0) and INDEKS "T00259" (7*37=259), padded to 8. value()
             // being true means the key was found and removed.
             ASSERT_TRUE(index.value().remove("1T00259  ", 7).value());
         },
         {"as1.ntx: record 7 of as.dbf missing from the index (its key \"1T00259  \")"}},
        {"key not its record's",
         [](const TestTree& d) {
             // Only the table changes: record 4's LP goes from "1" to "9", while dow1.ntx still
             // holds the old key.
             patch(d.path("dow.dbf"), field_offset(d.path("dow.dbf"), 4, "LP"), "9  ");
         },
         {"dow1.ntx: offset ",
          "record 4 indexed under \"WZ 1       1  \", but its key is "
          "\"WZ 1       9  \""}},
        {"record indexed twice, another left out",
         [](const TestTree& d) {
             const std::string p = d.path("dow1.ntx");
             // The four bytes at offset 4 of the index file are used as the root page's offset.
             const std::uint32_t root = u32_at(p, 4);
             // Item 0 takes item 20's record number (4 bytes into the item). One record is then
             // indexed twice and item 0's record is left out.
             patch(p, item_at(p, root, 0) + 4, u32_bytes(u32_at(p, item_at(p, root, 20) + 4)));
         },
         {"dow1.ntx: offset ", "indexed a second time, under \"",
          "of dow.dbf missing from the index"}},
        {"record number past the end of the table",
         [](const TestTree& d) {
             const std::string p = d.path("dow1.ntx");
             // Record 999 is far past dow.dbf's 30 records.
             patch(p, item_at(p, u32_at(p, 4), 25) + 4, u32_bytes(999));
         },
         {"dow1.ntx: offset ", "names record 999, but dow.dbf has 30 records"}},
        {"unique index holding a later record of a key",
         [](const TestTree& d) {
             // Record 4 has MAG "1" (4%3=1), the same key as record 1. The unique index then names
             // the later record, and record 1 is left out.
             patch(d.path("asm.ntx"), item_at(d.path("asm.ntx"), 1024, 0) + 4, u32_bytes(4));
         },
         {"asm.ntx: record 1 of as.dbf missing from the index (its key \"1\")",
          "asm.ntx: record 4 indexed, but record 1 comes first with its key \"1\""}},
        {"memo file missing",
         [](const TestTree& d) { std::filesystem::remove(d.path("as.dbt")); },
         {"as.dbt: the memo file is missing (", "as.dbf says it has one)"}},
        {"memo without its end mark, running into the next memo",
         [](const TestTree& d) {
             const std::string memo = d.path("as.dbt");
             const std::string pointer =
                 read_bytes(d.path("as.dbf")).substr(field_offset(d.path("as.dbf"), 1, "OPIS"), 10);
             // The pointer is a decimal block number and blocks are 512 bytes. The patch
             // overwrites the first 0x1A at or after the memo's start. Records 1, 4, 7… hold memo
             // text (i%3==1), so the next memo begins with record 4.
             const std::uint64_t start = std::stoul(pointer) * 512;
             patch(memo, read_bytes(memo).find('\x1A', start), "xx");
         },
         {"as.dbt: offset 512: the memo of record 1 (field OPIS) at block 1 has no end mark "
          "before block 2, where the memo of record 4 begins"}},
        {"index whose key names a field its table lacks",
         [](const TestTree& d) {
             // The index is built on a throw-away table that has a BRAK field. It is copied in
             // under a name that pairs with as.dbf, which has no BRAK field.
             TestTree other;
             make_table(other.path("x.dbf"), {{"BRAK", 'C', 5}}, {{Value::text("a")}});
             make_index(other.path("x.dbf"), other.path("x.ntx"), "BRAK");
             std::filesystem::copy_file(other.path("x.ntx"), d.path("as9.ntx"));
         },
         {"as9.ntx: its key \"BRAK\" cannot be evaluated on ", "unknown field BRAK"}},
        {"page reached twice",
         [](const TestTree& d) {
             const std::string p = d.path("as1.ntx");
             const std::uint32_t root = u32_at(p, 4);
             // The first 4 bytes of an item are taken as its child page. Item 1 now points where
             // item 0 does, so one page is reached twice.
             patch(p, item_at(p, root, 1), u32_bytes(u32_at(p, item_at(p, root, 0))));
         },
         {"as1.ntx: offset ", ": page reached twice"}},
    };
    // Each case damages a fresh directory, so only its own damage is reported.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree dir;
        make_data_dir(dir);
        c.damage(dir);
        const ToolRun r = run_tool_here({"check", dir.root()});
        EXPECT_EQ(r.code, 1) << r.out;
        for (const std::string& e : c.expected)
            EXPECT_NE(r.out.find(e), std::string::npos) << "missing: " << e << "\nin:\n" << r.out;
        // A damaged directory must not end with the clean summary, yet must report a count of
        // faults.
        EXPECT_EQ(r.out.find("no faults"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(" fault"), std::string::npos) << r.out;
    }
}

// A table of several megabytes is read in pieces side by side; the report still reads from
// the first record to the last, shows the first faults of the file and counts the rest, and
// the keys of every piece (read from the bytes, or through the key expression) meet their
// indexes.
TEST(Check, ALargeTableIsReportedInRecordOrder) {
    TestTree dir;
    // Each record is 1+8+250+12+8 = 279 bytes, so 40000 records make about 11 MB.
    constexpr std::uint32_t kRecords = 40000;
    std::vector<std::vector<Value>> rows;
    for (std::uint32_t i = 1; i <= kRecords; ++i) {
        // 7919 shares no factor with 40000, so the codes are 40000 distinct values out of record
        // order.
        rows.push_back({Value::text("K" + std::to_string(i * 7919 % kRecords)),
                        Value::text("towar " + std::to_string(i)), Value::number(i * 0.25, 3),
                        Value::date(*make_date(2026, 3, 1 + static_cast<int>(i % 28)))});
    }
    const std::string big = dir.path("big.dbf");
    make_table(big, {{"KOD", 'C', 8}, {"OPIS", 'C', 250}, {"ILOSC", 'N', 12, 3}, {"DATA", 'D', 8}},
               rows);
    make_index(big, dir.path("big1.ntx"), "kod");
    make_index(big, dir.path("big2.ntx"), "UPPER(kod)+DTOS(data)");
    // big1's key is a plain field. The other two go through functions, so the check must evaluate
    // the key expression for them.
    make_index(big, dir.path("big3.ntx"), "IIF(kod=\"K1\",\"X\",kod)+DTOS(data)");

    const std::uint64_t first = field_offset(big, 1, "ILOSC");
    // The distance between ILOSC in records 1 and 2 is the record length.
    const std::uint64_t length = field_offset(big, 2, "ILOSC") - first;
    auto offset = [&](std::uint32_t r) { return first + (r - 1) * length; };
    // Records 2, 30001–30060 and 40000 are damaged: 62 faults spread across distant parts of the
    // file.
    std::vector<std::uint32_t> damaged = {2};
    for (std::uint32_t r = 30001; r <= 30060; ++r) damaged.push_back(r);
    damaged.push_back(kRecords);
    // The patch is 12 bytes, ILOSC's full width.
    for (std::uint32_t r : damaged) patch(big, offset(r), "  12x.50    ");

    const ToolRun r = run_tool_here({"check", dir.root()});
    EXPECT_EQ(r.code, 1);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < r.out.size();) {
        const std::size_t end = r.out.find('\n', at);
        lines.push_back(r.out.substr(at, end - at));
        at = end + 1;
    }
    // 50 shown faults, one line counting the rest and the summary line make 52.
    ASSERT_EQ(lines.size(), 52u) << r.out;
    // The 50 shown lines are record 2, then 30001–30049, in record order however the pieces were
    // read.
    for (std::size_t i = 0; i < 50; ++i) {
        const std::string expected = big + ": record " + std::to_string(damaged[i]) + " (offset " +
                                     std::to_string(offset(damaged[i])) +
                                     "): field ILOSC holds \"  12x.50    \", not a number";
        EXPECT_EQ(lines[i], expected);
    }
    // 62 faults minus the 50 shown leaves 12.
    EXPECT_EQ(lines[50], big + ": 12 more lines not shown");
    EXPECT_EQ(lines[51],
              "checked 1 table (40000 records) and 3 indexes in 1 folder: 62 faults in 1 file");
}

TEST(Check, IndexWithoutItsTableIsNotedNotFaulted) {
    TestTree dir;
    make_data_dir(dir);
    // Both as.dbf and kontr.dbf have NAZWA: the name pairs with neither, the field with both.
    make_index(dir.path("kontr.dbf"), dir.path("nazwy.ntx"), "NAZWA");
    const ToolRun r = run_tool_here({"check", dir.root()});
    // A note does not count as a fault, so the exit code stays 0.
    EXPECT_EQ(r.code, 0) << r.out;
    EXPECT_NE(r.out.find("nazwy.ntx: note: no table of its folder pairs with its key \"NAZWA\""),
              std::string::npos)
        << r.out;
}

TEST(Check, FileArgumentsCheckThoseFilesOnly) {
    TestTree dir;
    make_data_dir(dir);
    // dow.dbf is damaged, but the first check names only as1.ntx and must not see it.
    patch(dir.path("dow.dbf"), 4, u32_bytes(99));
    const ToolRun as1 = run_tool_here({"check", dir.path("as1.ntx")});
    // Checking an index brings in its paired table, as.dbf with 80 records.
    EXPECT_EQ(as1.out, "checked 1 table (80 records) and 1 index in 1 folder: no faults\n");
    EXPECT_EQ(as1.code, 0);
    const ToolRun dow = run_tool_here({"check", dir.path("dow.dbf")});
    EXPECT_EQ(dow.code, 1);
    EXPECT_NE(dow.out.find("dow.dbf: offset 4: the header counts 99"), std::string::npos);
    // Checking a table brings in its index dow1.ntx.
    EXPECT_NE(dow.out.find("and 1 index in 1 folder"), std::string::npos) << dow.out;
    const ToolRun none = run_tool_here({"check", dir.path("missing.dbf")});
    // A path that does not exist still ends with code 1.
    EXPECT_EQ(none.code, 1);
    EXPECT_NE(none.out.find("missing.dbf: not checked: no such file or folder"), std::string::npos);
}

}  // namespace
}  // namespace vq5::dbf_tool::testing
