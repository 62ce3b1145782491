// Tables written by the engine are dBase III files as independent readers see them: Debian's
// python3-dbfread and python3-dbf read back every field kind (memo, code page 852 text,
// negative numbers, empty dates) with the values written, and pass over deleted records.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <fstream>

#include "dbf_test_util.h"

namespace vq5::table {
namespace {

using namespace testing;

// The probe and the run both use this fixed path, so no other python3 on PATH is involved.
constexpr const char* kPython = "/usr/bin/python3";

// Runs a script of /usr/bin/python3 with the table's path; gives its output, or nullopt when
// the reader module is not installed (the caller skips).
std::optional<std::string> run_reader(const TestTree& tree, const std::string& module,
                                      const std::string& script, const std::string& table) {
    // The probe only imports the module. A nonzero exit, from a missing module or a missing
    // interpreter, gives nullopt and the caller skips instead of failing.
    const std::string probe = std::string(kPython) + " -c 'import " + module + "' >/dev/null 2>&1";
    if (std::system(probe.c_str()) != 0) return std::nullopt;
    // The script gets a file name per module inside the throw-away folder, so the two readers
    // never overwrite each other's script.
    const std::string file = tree.path("read_" + module + ".py");
    std::ofstream(file) << script;
    // stderr is merged into the output, so a Python traceback becomes part of the compared text
    // and shows up in the failed expectation.
    const std::string command = std::string(kPython) + " " + file + " " + table + " 2>&1";
    std::string out;
    // When popen fails, the result is an empty string rather than nullopt, so the test fails on
    // the comparison instead of being skipped.
    if (FILE* p = ::popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        std::size_t n;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), p)) > 0)
            out.append(buffer.data(), n);
        ::pclose(p);
    }
    return out;
}

// Both scripts print one line per live record: fields separated by '|', texts as the hex of
// their code page 852 bytes without trailing blanks, numbers with 4 decimals, dates
// yyyy-mm-dd, logicals T/F, and '-' for an empty value.
const char* kCommon = R"(
import sys, datetime
def show(v):
    if v is None: return '-'
    if isinstance(v, bool): return 'T' if v else 'F'
    if isinstance(v, (int, float)): return '%.4f' % v
    if isinstance(v, datetime.date): return v.isoformat()
    if isinstance(v, bytes): v = v.decode('cp852')
    v = str(v).rstrip(' ')
    return v.encode('cp852').hex() if v else '-'
)";

// dbfread passes over deleted records by itself. Strict decoding makes a byte that cp852 cannot
// decode raise an error instead of slipping through.
const char* kDbfread = R"(
import dbfread
for r in dbfread.DBF(sys.argv[1], encoding='cp852', char_decode_errors='strict'):
    print('|'.join(show(v) for v in r.values()))
)";

// python3-dbf yields deleted records, so the script skips them itself. Empty dates come back as
// falsy Date or NullType objects and are mapped to None, which show prints as '-'. Other Dates are
// unwrapped through _date into a datetime.date.
const char* kDbf = R"(
import dbf
t = dbf.Table(sys.argv[1], codepage='cp852')
t.open(dbf.READ_ONLY)
for r in t:
    if dbf.is_deleted(r): continue
    vals = []
    for name in t.field_names:
        v = r[name]
        if v is None or (hasattr(v, '__bool__') and type(v).__name__ in ('Date', 'NullType') and not v): v = None
        elif type(v).__name__ == 'Date': v = v._date
        vals.append(show(v))
    print('|'.join(vals))
t.close()
)";

// Gives the lowercase two-digit hex of each byte, the form Python's bytes.hex produces. An empty
// text becomes '-', as show prints for an empty string.
std::string hex(const std::string& bytes) {
    std::string out;
    char two[3];
    for (unsigned char c : bytes) {
        std::snprintf(two, sizeof two, "%02x", c);
        out += two;
    }
    return out.empty() ? "-" : out;
}

class DbfReadersTest : public ::testing::Test {
  protected:
    // Writes the rows through the engine with the fixed clock. It builds expected_ as it goes: one
    // line for each record that is not deleted, so three lines in the scripts' format.
    DbfReadersTest() : path_(tree_.path("towary.dbf")) {
        const FixedClock clock = test_clock();
        expect_ok(create_table(path_,
                               {{"NAZWA", 'C', 20},
                                {"CENA", 'N', 12, 2},
                                {"ILOSC", 'N', 8},
                                {"DATA", 'D', 8},
                                {"JEST", 'L', 1},
                                {"OPIS", 'M', 10}},
                               &clock));
        auto t = open_table(path_, fs::ShareMode::shared);
        struct Row {
            std::string nazwa;
            double cena;
            double ilosc;
            JulianDay data;
            bool jest;
            std::string opis;
            bool deleted;
        };
        // The rows cover a negative price and count, a memo over 1000 bytes with a newline, an
        // empty date and an empty memo, a deleted record, an empty name, and a price with an
        // 8-digit whole part.
        const Row rows[] = {
            {"\xA3\xA5\x86 \xBD\xBE\x9D\xA9", -1234.56, -7, ymd(2026, 2, 28), true,
             "Uwagi: \xA5\x86\x88\n" + std::string(1000, 'x'), false},
            {"zwyk\x88y tekst", 0.5, 123456, kEmptyDate, false, "", false},
            {"usuni\xA9ty", 1, 1, ymd(1999, 12, 31), true, "gone", true},
            {"", 99999999.99, 0, ymd(2000, 1, 1), false, "kr\xA2tka", false},
        };
        for (const Row& r : rows) {
            expect_ok(t->append_blank());
            put(*t, "NAZWA", Value::text(r.nazwa));
            put(*t, "CENA", Value::number(r.cena));
            put(*t, "ILOSC", Value::number(r.ilosc));
            put(*t, "DATA", Value::date(r.data));
            put(*t, "JEST", Value::logical(r.jest));
            put(*t, "OPIS", Value::text(r.opis));
            if (r.deleted) expect_ok(t->set_deleted(true));
            // The deleted record is still written in full, but it adds no expected line because
            // both scripts pass over it.
            if (r.deleted) continue;
            char line[256];
            // The '-' at 6 is inserted first so the position 4 stays valid: 20260228 becomes
            // 202602-28, then 2026-02-28.
            std::snprintf(line, sizeof line, "%s|%.4f|%.4f|%s|%s|", hex(rtrim(r.nazwa)).c_str(),
                          r.cena, r.ilosc,
                          r.data == kEmptyDate
                              ? "-"
                              : (format_yyyymmdd(r.data).insert(6, "-").insert(4, "-")).c_str(),
                          r.jest ? "T" : "F");
            // The memo comes last and is not trimmed. An empty memo gives '-', the same as None or
            // an empty string from the readers.
            expected_ += line + hex(r.opis) + "\n";
        }
        expect_ok(t->close());
    }

    // Strips only trailing blanks, like show's rstrip(' '). The fixed-width name's expected hex
    // then matches what the readers give back.
    static std::string rtrim(std::string s) {
        while (!s.empty() && s.back() == ' ') s.pop_back();
        return s;
    }

    TestTree tree_;
    std::string path_;
    std::string expected_;
};

TEST_F(DbfReadersTest, DbfreadReadsWhatWeWrote) {
    std::optional<std::string> out =
        run_reader(tree_, "dbfread", std::string(kCommon) + kDbfread, path_);
    // A missing module skips the test instead of failing it.
    if (!out) GTEST_SKIP() << "python3-dbfread is not installed";
    EXPECT_EQ(*out, expected_);
}

TEST_F(DbfReadersTest, PythonDbfReadsWhatWeWrote) {
    std::optional<std::string> out = run_reader(tree_, "dbf", std::string(kCommon) + kDbf, path_);
    if (!out) GTEST_SKIP() << "python3-dbf is not installed";
    EXPECT_EQ(*out, expected_);
}

}  // namespace
}  // namespace vq5::table
