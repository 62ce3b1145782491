// The line number LP: right-aligned digits up to line 999, then a byte count that keeps the
// lines in ascending byte order: "99:" for line 1000, the carry into the middle and the first
// byte, and a first byte past 255 starting again at byte 0.
#include "tasks/posting/line_number.h"

#include <gtest/gtest.h>

#include <string>

namespace vq5::tasks::posting {
namespace {

struct Case {
    const char* what;
    int line;
    std::string previous;
    std::string expected;
};

class LineNumber : public ::testing::TestWithParam<Case> {};

TEST_P(LineNumber, FollowsThePreviousLine) {
    EXPECT_EQ(LP(GetParam().line, GetParam().previous), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineNumber,
                         ::testing::Values(Case{"first_line", 1, "", "  1"},
                                           Case{"two_digits", 42, " 41", " 42"},
                                           Case{"line_999", 999, "998", "999"},
                                           Case{"line_1000", 1000, "999", "99:"},
                                           Case{"line_1001", 1001, "99:", "99;"},
                                           Case{"last_byte_carries", 1300, "99\xFF", "9:0"},
                                           Case{"middle_byte_carries", 5000, "9\xFF\xFF", ":00"},
                                           Case{"first_byte_restarts", 9000, "\xFF\xFF\xFF",
                                                std::string("\x00"
                                                            "00",
                                                            3)}),
                         [](const auto& info) { return std::string(info.param.what); });

TEST(LineNumber, StaysInAscendingByteOrderPastLine999) {
    std::string lp;
    std::string before;
    for (int line = 1; line <= 3000; ++line) {
        lp = LP(line, lp);
        ASSERT_EQ(lp.size(), 3u);
        if (line > 1) {
            ASSERT_LT(before, lp) << "line " << line;
        }
        before = lp;
    }
}

}  // namespace
}  // namespace vq5::tasks::posting
