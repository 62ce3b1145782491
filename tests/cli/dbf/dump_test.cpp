// Dumped rows are what an independent DBF reader finds in the same table: python3-dbfread
// reads the table, Python's csv module reads the dump, and every value must agree (code page
// 852 texts as UTF-8, numbers, dates as yyyy-mm-dd, logicals, memos, empty values empty).
// The options pick fields, order by an index, show deleted records and keep raw bytes.
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <functional>

#include "cli/dbf/dbf_tool_fixture.h"

namespace vq5::dbf_tool::testing {
namespace {

const char kCompare[] = R"PY(
import csv, datetime, sys
from dbfread import DBF
table_path, dump_path = sys.argv[1], sys.argv[2]
with open(dump_path, newline='', encoding='utf-8') as f:
    rows = list(csv.reader(f))
table = DBF(table_path, encoding='cp852', char_decode_errors='strict')
names = table.field_names
records = list(table)
if rows[0] != names:
    sys.exit('header %r, fields %r' % (rows[0], names))
if len(rows) - 1 != len(records):
    sys.exit('%d rows, %d records' % (len(rows) - 1, len(records)))
bad = 0
for n, (row, rec) in enumerate(zip(rows[1:], records), 1):
    for name, cell in zip(names, row):
        v = rec[name]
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

bool python_has_dbfread() {
    return std::system("/usr/bin/python3 -c 'import dbfread' >/dev/null 2>&1") == 0;
}

TEST(Dump, AgreesWithAnIndependentReader) {
    if (!python_has_dbfread()) GTEST_SKIP() << "/usr/bin/python3 has no dbfread module";
    TestTree dir;
    make_table(dir.path("as.dbf"), stock_fields(), stock_rows(), {5, 40});
    const ToolRun r = run_tool_here({"dump", dir.path("as.dbf")});
    ASSERT_EQ(r.code, 0) << r.err;
    write_bytes(dir.path("as.csv"), r.out);
    write_bytes(dir.path("compare.py"), kCompare);
    const std::string command = "/usr/bin/python3 " + dir.path("compare.py") + " " +
                                dir.path("as.dbf") + " " + dir.path("as.csv") + " > " +
                                dir.path("result.txt") + " 2>&1";
    const int status = std::system(command.c_str());
    const std::string result = read_bytes(dir.path("result.txt"));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << result;
    EXPECT_EQ(result, "78 records, 0 differences\n");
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
