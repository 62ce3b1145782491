// The reference date from DATA.RR and CZYT_TXT, which reads it: what a file edited by hand
// may hold, and the dates that fall back to 01.01.2001.
#include "state/reference_date.h"

#include <gtest/gtest.h>

#include "state/first_values.h"
#include "state/small_text_file.h"
#include "state_test_station.h"

namespace vq5::state {
namespace {

using testing::day;
using testing::TestStation;

// `content` holds the text written to DATA.RR. A nullptr means the file is not created.
struct DateCase {
    const char* label;
    const char* content;  // nullptr: no DATA.RR
    JulianDay expected;
};

// Each case gets a fresh station on the same day, so "later than today" means the day after the
// station's day.
TEST(ReferenceDate, DataRrGivesTheDateOrFallsBackTo2001) {
    const JulianDay fallback = day(2001, 1, 1);
    const DateCase cases[] = {
        {"no file", nullptr, fallback},
        {"a date", "15.03.2021", day(2021, 3, 15)},
        {"leading blank and line end", " 15.03.2021\r\n", day(2021, 3, 15)},
        {"blanks inside, form feed", "15. 03.2021 \f", day(2021, 3, 15)},
        {"today itself", "20.05.2024", day(2024, 5, 20)},
        {"later than today", "21.05.2024", fallback},
        {"empty file", "", fallback},
        {"only blanks and line ends", "  \r\n", fallback},
        {"no date", "abc", fallback},
        {"a day that does not exist", "31.02.2021", fallback},
        {"two-digit year", "15.03.21", fallback},
        {"more after the first ten characters", "15.03.2021 uwagi", day(2021, 3, 15)},
        {"one-digit day and month", "1.3.2021", day(2021, 3, 1)},
    };
    for (const DateCase& c : cases) {
        SCOPED_TRACE(c.label);
        TestStation st(day(2024, 5, 20));
        create_public_variables(st.session);
        if (c.content) st.tree.file("DATA.RR", c.content);
        read_reference_date(st.session);
        EXPECT_EQ(st.session.vars().get("M_DATA_RR").as_date(), c.expected);
    }
}

TEST(ReferenceDate, TheFileIsFoundInAnyLetterCase) {
    TestStation st(day(2024, 5, 20));
    // The lower-case name still supplies the date, and no public variables are created first.
    st.tree.file("data.rr", "02.01.2023");
    read_reference_date(st.session);
    EXPECT_EQ(st.session.vars().get("M_DATA_RR").as_date(), day(2023, 1, 2));
}

// Blanks, CR, LF and form feed are removed, while tab and \x1A stay. A missing file, a folder or
// an empty name all give empty text.
TEST(CzytTxt, RemovesBlanksAndLineEndsButNothingElse) {
    TestStation st;
    st.tree.file("a.txt", " ab c\r\n\fd\te\x1A\r\n");
    st.tree.folder("katalog");
    EXPECT_EQ(CZYT_TXT(st.session.paths(), "A.TXT"), "abcd\te\x1A");
    EXPECT_EQ(CZYT_TXT(st.session.paths(), "brak.txt"), "");
    EXPECT_EQ(CZYT_TXT(st.session.paths(), "katalog"), "");
    EXPECT_EQ(CZYT_TXT(st.session.paths(), ""), "");
}

}  // namespace
}  // namespace vq5::state
