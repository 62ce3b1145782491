// Dumped rows are what an independent DBF reader finds in the same table: python3-dbfread
// reads the table, Python's csv module reads the dump, and every value must agree (code page
// 852 texts as UTF-8, numbers, dates as yyyy-mm-dd, logicals, memos, empty values empty).
// The options pick fields, order by an index, show deleted records and keep raw bytes.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "cli/dbf/dbf_tool_fixture.h"
#include "support/shell.h"

namespace vq5::dbf_tool::testing {
namespace {

const char kCompare[] = R"PY(
import collections, csv, datetime, sys
from dbfread import DBF
table_path, dump_path = sys.argv[1], sys.argv[2]
with open(dump_path, newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))
# Fields by position: a name may appear twice in a table other programs wrote.
table = DBF(table_path, encoding='cp852', char_decode_errors='strict', recfactory=list)
names = table.field_names
records = list(table)
# A name met again is shown with _2, _3 ... after it.
shown, seen = [], collections.Counter()
for name in names:
    seen[name.upper()] += 1
    shown.append(name if seen[name.upper()] == 1 else '%s_%d' % (name, seen[name.upper()]))
header = rows[0] if rows and rows[0] != [] else []
if header != shown:
    sys.exit('header %r, fields %r' % (header, shown))
if len(rows) - 1 != len(records):
    sys.exit('%d rows, %d records' % (len(rows) - 1, len(records)))
bad = 0
for n, (row, rec) in enumerate(zip(rows[1:], records), 1):
    for name, cell, (_, v) in zip(shown, row, rec):
        if v is None:
            ok = cell == ''
        elif isinstance(v, bool):
            ok = cell == ('T' if v else 'F')
        elif isinstance(v, (int, float)):
            ok = cell != '' and float(cell) == float(v)
        elif isinstance(v, datetime.date):
            ok = cell == v.isoformat()
        else:
            ok = cell == v
        if not ok:
            bad += 1
            print('row %d %s: dump %r, dbfread %r' % (n, name, cell, v))
print('%d records, %d differences' % (len(records), bad))
sys.exit(1 if bad else 0)
)PY";

// Dumps the table and has python3-dbfread compare the dump with what it reads; gives the
// comparison's last line.
std::string dump_against_dbfread(const TestTree& dir, const std::string& table) {
    const ToolRun r = run_tool_here({"dump", dir.path(table)});
    EXPECT_EQ(r.code, 0) << r.err;
    write_bytes(dir.path("dump.csv"), r.out);
    write_bytes(dir.path("compare.py"), kCompare);
    int status = 0;
    const std::string result = vq5::testing::run(
        std::string(vq5::testing::kSystemPython) + " " +
            vq5::testing::quote(dir.path("compare.py")) + " " +
            vq5::testing::quote(dir.path(table)) + " " + vq5::testing::quote(dir.path("dump.csv")),
        &status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << result;
    return result;
}

TEST(Dump, AgreesWithAnIndependentReader) {
    if (!vq5::testing::have_dbfread()) GTEST_SKIP() << "/usr/bin/python3 has no dbfread module";
    TestTree dir;
    make_table(dir.path("as.dbf"), stock_fields(), stock_rows(), {5, 40});
    EXPECT_EQ(dump_against_dbfread(dir, "as.dbf"), "78 records, 0 differences\n");
}

// A table as another program wrote it, byte by byte: header, descriptors (name bytes as
// given), a lone 0x0D, the records after their deletion flag.
struct RawField {
    std::string name;
    char type;
    int width;
    int decimals = 0;
};

void write_raw_table(const std::string& path, const std::vector<RawField>& fields,
                     const std::vector<std::string>& records, std::uint8_t version = 0x03) {
    std::string bytes(32, '\0');
    int record_length = 1;
    for (const RawField& f : fields) record_length += f.width;
    bytes[0] = static_cast<char>(version);
    bytes[1] = 126;
    bytes[2] = 3;
    bytes[3] = 15;
    table::dbf::put_u32(bytes.data() + 4, static_cast<std::uint32_t>(records.size()));
    table::dbf::put_u16(bytes.data() + 8, static_cast<std::uint16_t>(32 + 32 * fields.size() + 1));
    table::dbf::put_u16(bytes.data() + 10, static_cast<std::uint16_t>(record_length));
    for (const RawField& f : fields) {
        std::string d(32, '\0');
        d.replace(0, f.name.size(), f.name);
        d[11] = f.type;
        d[16] = static_cast<char>(f.width);
        d[17] = static_cast<char>(f.decimals);
        bytes += d;
    }
    bytes += '\r';
    for (const std::string& r : records) bytes += " " + r;
    bytes += '\x1A';
    write_bytes(path, bytes);
}

// Tables other programs wrote that the engine would not write to are read as other readers
// read them: a name twice (the second shown as NAME_2), names with code page 852 letters
// (shown as UTF-8), no fields at all. Another format keeps its clear refusal.
TEST(Dump, ReadsWhatOtherReadersReadOfOtherProgramsLayouts) {
    TestTree dir;
    write_raw_table(dir.path("twice.dbf"),
                    {{"NAZWA", 'C', 5}, {"NAZWA", 'C', 3}, {"ILOSC", 'N', 4}},
                    {"abcdexyz  12", "qqqqqrst   7"});
    // cp852: 0x98 s-acute, 0x86 c-acute, 0x88 l-stroke.
    write_raw_table(dir.path("polish.dbf"), {{"ILO\x98\x86", 'C', 4}, {"CENA", 'N', 5, 2}},
                    {"ab\x88" "c 1.25"});
    write_raw_table(dir.path("empty.dbf"), {}, {});
    write_raw_table(dir.path("foxpro.dbf"), {{"NAZWA", 'C', 5}}, {"abcde"}, 0x30);

    struct Case {
        const char* table;
        std::string dump;
    };
    const Case cases[] = {
        {"twice.dbf", "NAZWA,NAZWA_2,ILOSC\r\nabcde,xyz,12\r\nqqqqq,rst,7\r\n"},
        {"polish.dbf", "ILO\xC5\x9B\xC4\x87,CENA\r\nab\xC5\x82\x63,1.25\r\n"},
        {"empty.dbf", "\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        const ToolRun r = run_tool_here({"dump", dir.path(c.table)});
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_EQ(r.out, c.dump);
        if (vq5::testing::have_dbfread()) {
            const std::string result = dump_against_dbfread(dir, c.table);
            EXPECT_NE(result.find(" 0 differences"), std::string::npos) << result;
        }
    }
    const ToolRun info = run_tool_here({"info", dir.path("polish.dbf")});
    EXPECT_EQ(info.code, 0) << info.err;
    EXPECT_NE(info.out.find("  1  ILO\xC5\x9B\xC4\x87       C         4"), std::string::npos)
        << info.out;
    const ToolRun twice = run_tool_here({"info", dir.path("twice.dbf")});
    EXPECT_NE(twice.out.find("  2  NAZWA_2     C         3"), std::string::npos) << twice.out;

    const ToolRun refused = run_tool_here({"dump", dir.path("foxpro.dbf")});
    EXPECT_EQ(refused.code, 1);
    EXPECT_NE(refused.err.find("unknown version byte 0x30"), std::string::npos) << refused.err;
    EXPECT_EQ(refused.out, "");
}

TEST(Dump, OptionsPickFieldsOrderAndBytes) {
    TestTree dir;
    const auto rows = stock_rows();
    make_table(dir.path("as.dbf"), stock_fields(), rows, {5, 40});
    make_index(dir.path("as.dbf"), dir.path("as1.ntx"), "MAG+INDEKS");

    // Index order, deleted records marked, two fields in the order asked, TSV.
    std::vector<std::pair<std::string, int>> order;  // MAG+INDEKS, row number from 1
    for (int i = 0; i < static_cast<int>(rows.size()); ++i)
        order.push_back({rows[i][0].as_text() + rows[i][1].as_text(), i + 1});
    std::sort(order.begin(), order.end());
    std::string expected = "_DELETED\tINDEKS\tMAG\n";
    for (const auto& [key, n] : order) {
        const auto& row = rows[static_cast<std::size_t>(n - 1)];
        expected += std::string(n == 5 || n == 40 ? "*" : "") + "\t" + row[1].as_text() + "\t" +
                    row[0].as_text() + "\n";
    }
    const ToolRun ordered =
        run_tool_here({"dump", dir.path("as.dbf"), "--index", dir.path("as1.ntx"),
                       "--fields=INDEKS,mag", "--deleted", "--format", "tsv"});
    EXPECT_EQ(ordered.code, 0) << ordered.err;
    EXPECT_EQ(ordered.out, expected);

    // Texts: UTF-8 by default, the stored bytes with --raw; CSV quoting either way.
    const ToolRun utf8 = run_tool_here({"dump", dir.path("as.dbf"), "--fields", "NAZWA"});
    const ToolRun raw = run_tool_here({"dump", dir.path("as.dbf"), "--fields", "NAZWA", "--raw"});
    const std::string utf8_start =
        "NAZWA\r\n\"\xC5\x81opata, stalowa\"\r\n\"Cukier \"\"kryszta\xC5\x82\"\"\"\r\n";
    const std::string raw_start =
        "NAZWA\r\n\"\x9Dopata, stalowa\"\r\n\"Cukier \"\"kryszta\x88\"\"\"\r\n";
    EXPECT_EQ(utf8.out.substr(0, utf8_start.size()), utf8_start);
    EXPECT_EQ(raw.out.substr(0, raw_start.size()), raw_start);

    const ToolRun unknown = run_tool_here({"dump", dir.path("as.dbf"), "--fields", "NAZWA,XX"});
    EXPECT_EQ(unknown.code, 1);
    EXPECT_NE(unknown.err.find("has no field XX"), std::string::npos) << unknown.err;
}

// Where dump cannot show what the table holds it says so, naming the file, the record and
// the field, and ends with 1: a damaged index tree gives no rows at all (a walk over it would
// give records twice or not at all), a memo pointer that is no block number or lies outside
// the memo file gives its note rather than an empty memo.
TEST(Dump, SaysWhatItCannotShowAndEndsWithOne) {
    struct Case {
        const char* name;
        std::function<void(const TestTree&)> damage;
        std::vector<std::string> args;      // after the table
        std::vector<std::string> expected;  // each on standard error
    };
    const Case cases[] = {
        {"an index page reached twice",
         [](const TestTree& d) {
             const std::string p = d.path("as1.ntx");
             const std::uint32_t root = u32_at(p, 4);
             patch(p, item_at(p, root, 1), u32_bytes(u32_at(p, item_at(p, root, 0))));
         },
         {"--index", "as1.ntx"},
         {"page reached twice", "as1.ntx is damaged, nothing dumped in its order"}},
        {"a key twice in an index",
         [](const TestTree& d) {
             const std::string p = d.path("as1.ntx");
             const std::uint32_t leaf = u32_at(p, item_at(p, u32_at(p, 4), 0));
             const std::string bytes = read_bytes(p);
             patch(p, item_at(p, leaf, 1), bytes.substr(item_at(p, leaf, 0), 8 + 9));
         },
         {"--index", "as1.ntx"},
         {"as1.ntx: offset ", "as1.ntx is damaged, nothing dumped in its order"}},
        {"a memo pointer outside the memo file",
         [](const TestTree& d) {
             patch(d.path("as.dbf"), field_offset(d.path("as.dbf"), 4, "OPIS"), "      9999");
         },
         {},
         {"vq5_dbf dump: record 4, field OPIS: "}},
        {"a memo pointer that is no number",
         [](const TestTree& d) {
             patch(d.path("as.dbf"), field_offset(d.path("as.dbf"), 4, "OPIS"), "    12ab  ");
         },
         {},
         {"vq5_dbf dump: record 4, field OPIS: memo pointer \"    12ab  \" is not a block "
          "number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree dir;
        make_table(dir.path("as.dbf"), stock_fields(), stock_rows(), {5, 40});
        make_index(dir.path("as.dbf"), dir.path("as1.ntx"), "MAG+INDEKS");
        c.damage(dir);
        std::vector<std::string> args = {"dump", dir.path("as.dbf")};
        for (const std::string& a : c.args) args.push_back(a.ends_with(".ntx") ? dir.path(a) : a);
        const ToolRun r = run_tool_here(args);
        EXPECT_EQ(r.code, 1) << r.err;
        for (const std::string& e : c.expected)
            EXPECT_NE(r.err.find(e), std::string::npos) << "missing: " << e << "\nin:\n" << r.err;
        if (!c.args.empty()) {
            EXPECT_EQ(r.out, "");
        }
    }
}

}  // namespace
}  // namespace vq5::dbf_tool::testing
