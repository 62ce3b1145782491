// The two replacements of printer sequences: a fixed pattern, and a command with whatever
// parameter bytes follow it.
#include "output/pdf_text_replace.h"

#include <gtest/gtest.h>

namespace vq5::output {
namespace {

TEST(PdfTextReplace, FixedPatternEverywhereInOnePass) {
    struct Case {
        const char* text;
        const char* pattern;
        const char* replacement;
        const char* result;
    };
    const Case cases[] = {
        {"a-b-c", "-", "+", "a+b+c"},  {"aaa", "aa", "b", "ba"},  // from the left, not overlapping
        {"xaay", "a", "aa", "xaaaay"},  // what is put in is not looked at again
        {"abc", "", "z", "abc"},       {"abc", "abcd", "z", "abc"}, {"abab", "ab", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZMIEN_CIAG(c.text, c.pattern, c.replacement), c.result) << c.text;
    }
}

TEST(PdfTextReplace, CommandTakesItsParameterBytesWhateverTheyAre) {
    struct Case {
        std::string text;
        std::string pattern;
        std::string result;
    };
    const Case cases[] = {
        {"a\x1B!\x05q\x1B!\x21z", "\x1B!?", "a#q#z"},
        {"\x1B!", "\x1B!?", "\x1B!"},   // too near the end to take its parameter
        {"x\x1B!ab", "\x1B!??", "x#"},  // the pattern's length says how many
        {"x\x1B!ab", "\x1B", "x#!ab"},  // one byte compared, one taken
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZMIEN_XXX(c.text, c.pattern, "#"), c.result);
    }
}

}  // namespace
}  // namespace vq5::output
