// The command-line habits of a Linux user: --help and --version of the three programs answer
// in any folder, with no terminal, on standard output with exit 0, and leave the folder as it
// was; an option a program does not know is a usage error (exit 2) that points to --help.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "support/case_name.h"
#include "support/shell.h"

namespace vq5 {
namespace {

namespace stdfs = std::filesystem;
using testing::quote;

struct OptionCase {
    std::string what;
    const char* program;
    std::string option;
    int exit_code;
    std::string out_begins;  // standard output
    std::string err_begins;  // standard error
};

// Runs the program in an empty folder that is not a data directory, without a terminal.
struct Answer {
    int exit_code = -1;
    std::string out, err;
    bool folder_left_empty = false;
};

Answer ask(const char* program, const std::string& option) {
    char tmpl[] = "/tmp/vq5-cmdline-XXXXXX";
    const std::string dir = ::mkdtemp(tmpl);
    const std::string out = dir + ".out", err = dir + ".err";
    int status = -1;
    testing::run("(cd " + quote(dir) + " && env -u TERM " + quote(program) + " " + option +
                     " </dev/null >" + quote(out) + " 2>" + quote(err) + ")",
                 &status);
    Answer a;
    a.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    a.out = testing::run("cat " + quote(out));
    a.err = testing::run("cat " + quote(err));
    a.folder_left_empty = stdfs::is_empty(dir);
    stdfs::remove_all(dir);
    stdfs::remove(out);
    stdfs::remove(err);
    return a;
}

class CommandLine : public ::testing::TestWithParam<OptionCase> {};

TEST_P(CommandLine, AnswersInAnyFolder) {
    const OptionCase& c = GetParam();
    const Answer a = ask(c.program, c.option);
    EXPECT_EQ(a.exit_code, c.exit_code) << a.out << a.err;
    EXPECT_TRUE(a.out.starts_with(c.out_begins)) << a.out;
    EXPECT_TRUE(a.err.starts_with(c.err_begins)) << a.err;
    if (c.err_begins.empty()) {
        EXPECT_EQ(a.err, "");
    }
    EXPECT_TRUE(a.folder_left_empty);
}

INSTANTIATE_TEST_SUITE_P(
    Programs, CommandLine,
    ::testing::Values(
        OptionCase{"tel help", VQ5_TEL_PROGRAM, "--help", 0, "Usage: vq5_tel", ""},
        OptionCase{"tel version", VQ5_TEL_PROGRAM, "--version", 0, "vq5_tel 0.", ""},
        OptionCase{"tel unknown option", VQ5_TEL_PROGRAM, "--bogus", 2, "",
                   "vq5_tel: unknown option --bogus\nTry 'vq5_tel --help'."},
        OptionCase{"tel task outside a data directory", VQ5_TEL_PROGRAM, "3", 2, "", "Katalog "},
        OptionCase{"dbf help", VQ5_DBF_PROGRAM, "--help", 0, "Usage: vq5_dbf", ""},
        OptionCase{"dbf version", VQ5_DBF_PROGRAM, "--version", 0, "vq5_dbf 0.", ""},
        OptionCase{"demo help", VQ5_DEMO_PROGRAM, "--help", 0, "usage: vq5_demo", ""},
        OptionCase{"demo version", VQ5_DEMO_PROGRAM, "--version", 0, "vq5_demo 0.", ""},
        OptionCase{"demo unknown option", VQ5_DEMO_PROGRAM, "x --bogus", 2, "",
                   "vq5_demo: unknown option --bogus"}),
    testing::NamedByWhat());

}  // namespace
}  // namespace vq5
