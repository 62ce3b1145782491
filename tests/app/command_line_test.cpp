// The command line of vq5_tel: which options it answers itself, what it passes on to the run,
// and the dated UTF-8 line an unattended run writes for each message.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/unattended_log.h"
#include "support/case_name.h"

namespace vq5::app {
namespace {

// One command line and what read_command_line must make of it: `argv` is what follows the program
// name, `ask` and `unattended` the choice made, and `args` what is passed on to the run.
struct LineCase {
    std::string what;
    std::vector<std::string> argv;
    CommandLine::Ask ask;
    bool unattended;
    std::vector<std::string> args;
};

class ReadCommandLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(ReadCommandLine, SaysWhatTheRunIsAskedFor) {
    const LineCase& c = GetParam();
    // The program name goes first, as in main's argv, so a case lists only what was typed after
    // it.
    std::vector<std::string> all = {"vq5_tel"};
    all.insert(all.end(), c.argv.begin(), c.argv.end());
    std::vector<char*> argv;
    // The pointers lead into the strings of `all`, which live until the check ends.
    for (std::string& a : all) argv.push_back(a.data());
    const CommandLine line = read_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(line.ask, c.ask);
    EXPECT_EQ(line.unattended, c.unattended);
    EXPECT_EQ(line.args, c.args);
}

using Ask = CommandLine::Ask;
// As the cases show, --unattended counts only as the first argument (after "3" it is passed on as
// an ordinary one), a third argument is dropped, and --help, --version or an unknown option still
// reach the run's arguments.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ReadCommandLine,
    ::testing::Values(LineCase{"none", {}, Ask::run, false, {}},
                      LineCase{"maintenance", {"3"}, Ask::run, false, {"3"}},
                      LineCase{"unattended maintenance", {"--unattended", "3"}, Ask::run, true, {"3"}},
                      LineCase{"two types and more", {"fv", "k", "x"}, Ask::run, false, {"fv", "k"}},
                      LineCase{"help", {"--help"}, Ask::help, false, {"--help"}},
                      LineCase{"version", {"--version"}, Ask::version, false, {"--version"}},
                      LineCase{"unknown option", {"--nocny"}, Ask::wrong, false, {"--nocny"}},
                      LineCase{"unattended only first", {"3", "--unattended"}, Ask::run, false,
                               {"3", "--unattended"}}),
    vq5::testing::NamedByWhat());

// The time is seconds after midnight: 2 * 3600 + 4 gives 02:00:04 and 86399 gives 23:59:59. Blanks
// at the end are dropped, blanks inside kept, and the single byte 0x88 becomes the two UTF-8 bytes
// C5 82.
TEST(UnattendedLine, DatedUtf8WithoutTheBlanksThatCentreAWindow) {
    const JulianDay day = *make_date(2026, 12, 13);
    EXPECT_EQ(unattended_line(day, 2 * 3600 + 4, "Indeksowanie: 26\\12\\dow  (7/13)"),
              "2026-12-13 02:00:04 Indeksowanie: 26\\12\\dow  (7/13)\n");
    // "Zrobi\x88em" in code page 852 is "Zrobiłem".
    EXPECT_EQ(unattended_line(day, 86399, "Zrobi\x88" "em MAG_3_4   "),
              "2026-12-13 23:59:59 Zrobi\xC5\x82" "em MAG_3_4\n");
}

}  // namespace
}  // namespace vq5::app
