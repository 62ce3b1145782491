// Colour texts read into cell attributes: letters and numbers, bright and blinking marks,
// the states of a comma-separated text, empty states keeping theirs, the empty text giving
// the defaults, and the text written back reading the same.
#include "platform/console/colour_text.h"

#include <gtest/gtest.h>

namespace vq5 {
namespace {

TEST(ColourText, PairsReadAsTheirAttributes) {
    struct Case {
        const char* pair;
        Attr attr;
    };
    const Case cases[] = {
        {"W/N", make_attr(kGrey, kBlack)},
        {"N/W", make_attr(kBlack, kGrey)},
        {"W+/R", make_attr(kGrey + kBright, kRed)},
        {"GR+/N", make_attr(kBrown + kBright, kBlack)},  // yellow
        {"RG+/N", make_attr(kBrown + kBright, kBlack)},
        {"R+/N", make_attr(kRed + kBright, kBlack)},
        {"W+/RB", make_attr(kGrey + kBright, kMagenta)},
        {"RB/W", make_attr(kMagenta, kGrey)},
        {"BG/B", make_attr(kCyan, kBlue)},
        {"GB/B", make_attr(kCyan, kBlue)},
        {"G/GR", make_attr(kGreen, kBrown)},
        {"w+/b", make_attr(kGrey + kBright, kBlue)},
        {"U/N", make_attr(kBlue, kBlack)},
        {"N+/W", make_attr(kBlack + kBright, kGrey)},
        {"W*/R", make_attr(kGrey, kRed, true)},
        {"W/R*", make_attr(kGrey, kRed, true)},
        {"W/N+", make_attr(kGrey + kBright, kBlack)},  // '+' brightens the foreground anywhere
        {"15/1", make_attr(15, kBlue)},
        {"0/7", make_attr(kBlack, kGrey)},
        {"7/12", make_attr(kGrey, kRed, true)},  // a bright background is the blink bit
        {" W + / B ", make_attr(kGrey + kBright, kBlue)},
        {"W", make_attr(kGrey, kBlack)},
        {"/R", make_attr(kBlack, kRed)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_colour_pair(c.pair), c.attr) << c.pair;
    }
}

TEST(ColourText, StatesEmptyStatesAndDefaults) {
    const ColourSet d = ColourSet::defaults();
    EXPECT_EQ(d.standard(), kDefaultAttr);
    EXPECT_EQ(d.enhanced(), kBlackOnGrey);
    EXPECT_EQ(d.unselected(), kBlackOnGrey);

    const ColourSet s = apply_colour_text(d, "W/N,W+/RB,,,RB/W");
    EXPECT_EQ(s.standard(), make_attr(kGrey, kBlack));
    EXPECT_EQ(s.enhanced(), make_attr(kGrey + kBright, kMagenta));
    EXPECT_EQ(s.slots[kBorder], d.slots[kBorder]);
    EXPECT_EQ(s.unselected(), make_attr(kMagenta, kGrey));

    // Only the states named change; pairs past the fifth are ignored.
    const ColourSet t = apply_colour_text(s, "GR+/B");
    EXPECT_EQ(t.standard(), make_attr(kBrown + kBright, kBlue));
    EXPECT_EQ(t.enhanced(), s.enhanced());
    const ColourSet u = apply_colour_text(s, ",,,,,W/R");
    EXPECT_EQ(u, s);

    EXPECT_EQ(apply_colour_text(s, ""), d);
    EXPECT_EQ(apply_colour_text(s, "  "), d);
}

TEST(ColourText, WrittenTextReadsBack) {
    for (const char* text : {"W/N,N/W,N/N,N/N,N/W", "W+*/R,GR+/B,BG/RB,N+/G,R/W*"}) {
        const ColourSet set = apply_colour_text(ColourSet::defaults(), text);
        EXPECT_EQ(apply_colour_text(ColourSet{}, colour_text(set)), set) << text;
    }
    EXPECT_EQ(colour_text(ColourSet::defaults()), "W/N,N/W,N/N,N/N,N/W");
}

}  // namespace
}  // namespace vq5
