// The command line of vq5_dbf: help for the program and for each command on the standard
// output with exit code 0, a wrong command line named on the error stream with exit code 2,
// and info telling what a table, an index and a memo file say about themselves.
#include "cli/dbf/dbf_tool_fixture.h"

namespace vq5::dbf_tool::testing {
namespace {

// Help is asked for in three ways for each of the five commands: "--help", "-h" with a stray
// argument after it, and "help COMMAND". Each way must exit with 0 and start the standard output
// with that command's usage line. rfind(text, 0) == 0 checks that the output begins with the text.
TEST(Tool, HelpForTheProgramAndEachCommand) {
    const ToolRun program = run_tool_here({"--help"});
    EXPECT_EQ(program.code, 0);
    EXPECT_EQ(program.out.rfind("Usage: vq5_dbf COMMAND", 0), 0u) << program.out;
    for (const std::string command : {"check", "info", "dump", "seek", "reindex"}) {
        // The extra "x" after -h shows that asking for help wins over an argument list that would
        // otherwise be checked.
        for (const std::vector<std::string>& args : {std::vector<std::string>{command, "--help"},
                                                     {command, "-h", "x"},
                                                     {"help", command}}) {
            const ToolRun r = run_tool_here(args);
            EXPECT_EQ(r.code, 0) << command;
            EXPECT_EQ(r.out.rfind("Usage: vq5_dbf " + command, 0), 0u) << r.out;
        }
    }
}

// Each case pairs a bad command line with the text its message must contain; with no arguments at
// all, the program's usage is expected.
TEST(Tool, UsageErrorsEndWithCodeTwo) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{}, "Usage: vq5_dbf COMMAND"},
        {{"frobnicate"}, "vq5_dbf: unknown command frobnicate"},
        {{"check", "--bogus"}, "vq5_dbf check: unknown option --bogus"},
        {{"check", "-x"}, "vq5_dbf check: unknown option -x"},
        {{"info"}, "vq5_dbf info: give one FILE"},
        {{"info", "a", "b"}, "vq5_dbf info: give one FILE"},
        {{"dump"}, "vq5_dbf dump: give one TABLE"},
        {{"dump", "a.dbf", "--format", "xml"}, "vq5_dbf dump: --format takes csv or tsv, not xml"},
        {{"dump", "a.dbf", "--index"}, "vq5_dbf dump: option --index needs a value"},
        {{"dump", "a.dbf", "--raw=yes"}, "vq5_dbf dump: option --raw takes no value"},
        {{"seek", "a.dbf", "a.ntx"}, "vq5_dbf seek: give TABLE, INDEX and at least one KEY"},
        {{"reindex", "a.dbf", "a.ntx"},
         "vq5_dbf reindex: give TABLE, INDEX and the KEY EXPRESSION"},
    };
    // Beyond code 2 and the message on the error stream, the standard output must stay empty, so a
    // usage error prints nothing a caller could take for a result.
    for (const Case& c : cases) {
        const ToolRun r = run_tool_here(c.args);
        EXPECT_EQ(r.code, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// The table has record 5 marked deleted and a unique index on MAG; as.dbt is read below without
// being made here, so make_table writes it for the memo field OPIS.
TEST(Tool, InfoOnEachKindOfFile) {
    TestTree dir;
    make_table(dir.path("as.dbf"), stock_fields(), stock_rows(), {5});
    make_index(dir.path("as.dbf"), dir.path("as1.ntx"), "MAG", true);

    const ToolRun t = run_tool_here({"info", dir.path("as.dbf")});
    EXPECT_EQ(t.code, 0) << t.err;
    // "records: 80" counts every record in the table; the field lines are compared column by
    // column, spaces included, so any change to the layout of the table fails here.
    for (const char* line :
         {"version byte:   0x83\n", "last update:    2026-03-15\n", "records:        80\n",
          "fields:         8\n", "  1  MAG         C         1         0       1\n",
          "  4  CENA        N        10         2      40\n",
          "  8  OPIS        M        10         0      71\n"})
        EXPECT_NE(t.out.find(line), std::string::npos) << line << t.out;

    const ToolRun i = run_tool_here({"info", dir.path("as1.ntx")});
    EXPECT_EQ(i.code, 0) << i.err;
    // With the index unique, 80 records give 2 keys; 45 below the root is half of 91 rounded down.
    for (const char* line :
         {"key:            MAG\n", "key size:       1\n", "unique:         yes\n",
          "depth:          1\n", "page capacity:  91 keys (at least 45 below the root)\n",
          "keys:           2\n"})
        EXPECT_NE(i.out.find(line), std::string::npos) << line << i.out;

    const ToolRun m = run_tool_here({"info", dir.path("as.dbt")});
    EXPECT_EQ(m.code, 0) << m.err;
    // Only the start of the line is checked, since the block number depends on what the memos
    // hold.
    EXPECT_NE(m.out.find("next free:      block "), std::string::npos) << m.out;

    // A missing file ends with code 1, not 2: the command line was right, and the message names
    // the file.
    const ToolRun missing = run_tool_here({"info", dir.path("no.dbf")});
    EXPECT_EQ(missing.code, 1);
    EXPECT_NE(missing.err.find("no.dbf"), std::string::npos) << missing.err;
}

}  // namespace
}  // namespace vq5::dbf_tool::testing
