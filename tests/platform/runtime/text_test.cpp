// The text rules: "equals or begins with" against shorter, equal, longer and empty literals,
// A-Z-only case changes that leave code page 852 letters alone, blank handling and padding.
#include "platform/runtime/text.h"

#include <gtest/gtest.h>

#include <string>

namespace vq5 {
namespace {

struct PrefixCase {
    std::string text;
    std::string literal;
    bool expected;
};

TEST(BeginsWith, ComparesOnlyAsManyBytesAsTheLiteralHas) {
    const PrefixCase cases[] = {
        {"ABC", "AB", true},        // shorter literal: prefix test
        {"ABC", "ABC", true},       // equal
        {"AB", "ABC", false},       // longer literal never matches
        {"ABC", "", true},          // empty literal matches everything
        {"", "", true},             //
        {"", "A", false},           //
        {"ABC", "B", false},        // not a substring test
        {"abc", "A", false},        // letter case counts
        {"WZ ", "WZ", true},        // a blank-padded type against a short literal
        {"WZ", "WZ ", false},       // the blank of the literal is compared too
        {"\xA5KL", "\xA5", true},   // code page 852 bytes compare as bytes
        {"\xA4KL", "\xA5", false},  // A-ogonek is not a-ogonek
        {std::string("A\0B", 3), std::string("A\0", 2), true},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE("text='" + c.text + "' literal='" + c.literal + "'");
        EXPECT_EQ(begins_with(c.text, c.literal), c.expected);
        EXPECT_EQ(differs(c.text, c.literal), !c.expected);
    }
}

TEST(Contains, IsASubstringTestThatFindsNoEmptyLiteral) {
    const PrefixCase cases[] = {
        {"HURTOWNIA VIDEX", "VID", true},
        {"VID", "VID", true},
        {"VI", "VID", false},
        {"ABC", "C", true},
        {"ABC", "", false},
        {"", "", false},
        {",SD,WZ,", ",WZ,", true},
        {",SD,WZ,", ",W,", false},
    };
    for (const PrefixCase& c : cases) {
        SCOPED_TRACE("text='" + c.text + "' literal='" + c.literal + "'");
        EXPECT_EQ(contains(c.text, c.literal), c.expected);
    }
}

TEST(CaseChange, TouchesOnlyAsciiLetters) {
    // "za\xBE\xA2\x88\x86" is z a z-dot o-acute l-stroke c-acute; their upper-case forms lie
    // on other bytes, which the system's upper-casing does not reach.
    EXPECT_EQ(upper_az("za\xBE\xA2\x88\x86 x1-y"), "ZA\xBE\xA2\x88\x86 X1-Y");
    EXPECT_EQ(lower_az("ZA\xBD\xE0\x9D\x8F X1-Y"), "za\xBD\xE0\x9D\x8F x1-y");
    EXPECT_EQ(upper_az("@[`{"), "@[`{");  // neighbours of the letter ranges stay
    EXPECT_EQ(lower_az("@[`{"), "@[`{");
}

TEST(Trim, RemovesSpacesOnly) {
    struct Case {
        std::string text, both, left, right;
    };
    const Case cases[] = {
        {"  a b  ", "a b", "a b  ", "  a b"},
        {"", "", "", ""},
        {"    ", "", "", ""},
        {"\ta\t", "\ta\t", "\ta\t", "\ta\t"},
        {" \xA5 ", "\xA5", "\xA5 ", " \xA5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "'");
        EXPECT_EQ(trim(c.text), c.both);
        EXPECT_EQ(ltrim(c.text), c.left);
        EXPECT_EQ(rtrim(c.text), c.right);
    }
    EXPECT_EQ(remove_blanks(" 12 34  5 "), "12345");
    EXPECT_EQ(remove_blanks("   "), "");
}

TEST(Pad, PadsWithSpacesOrCutsToTheWidth) {
    struct Case {
        std::string text;
        std::size_t width;
        std::string right, left;
    };
    const Case cases[] = {
        {"abc", 5, "abc  ", "  abc"}, {"abc", 3, "abc", "abc"}, {"abcdef", 3, "abc", "abc"},
        {"abc", 0, "", ""},           {"", 2, "  ", "  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.text + "' width " + std::to_string(c.width));
        EXPECT_EQ(pad_right(c.text, c.width), c.right);
        EXPECT_EQ(pad_left(c.text, c.width), c.left);
    }
}

TEST(Divide, GivesZeroForADivisionByZero) {
    EXPECT_EQ(divide(1.0, 4.0), 0.25);
    EXPECT_EQ(divide(-3.0, 2.0), -1.5);
    EXPECT_EQ(divide(5.0, 0.0), 0.0);
    EXPECT_EQ(divide(-5.0, 0.0), 0.0);
    EXPECT_EQ(divide(0.0, 0.0), 0.0);
    EXPECT_EQ(divide(5.0, -0.0), 0.0);
}

}  // namespace
}  // namespace vq5
