// The calculator's figures: how an operand is shown (groups of three), which keystrokes it
// takes, the minus before a first figure, and results rounded to six decimals or overflowing.
#include "ui/calculator_operand.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console/key_codes.h"
#include "platform/runtime/text.h"

namespace vq5::ui {
namespace {

std::string operand(std::string_view t) {
    return pad_left(t, kOperandWidth);
}

// The keys typed into a zero operand, trimmed.
std::string typing(std::string_view keys) {
    std::string x = zero_operand();
    for (char k : keys) x = typed_into(x, k == '<' ? key::kBackspace : k);
    EXPECT_EQ(x.size(), std::size_t{kOperandWidth});
    return trim(x);
}

TEST(CalculatorOperand, ShownInGroupsOfThree) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "0"},
        {"1234567.5", "1 234 567.5"},
        {"0.333333", "0.333 333"},
        {"12.", "12."},
        {"-1234", "-1 234"},
        {"123456789012345", "123 456 789 012 345"},
        {"1.2345", "1.234 5"},
        {"*******************", "*** *** *** *** ***"},
    };
    for (const auto& [in, shown] : cases) {
        EXPECT_EQ(operand_display(operand(in)), pad_left(shown, kOperandWidth)) << in;
    }
}

TEST(CalculatorOperand, TypingRules) {
    EXPECT_EQ(typing("0"), "0");  // no leading zeros
    EXPECT_EQ(typing("007"), "7");
    EXPECT_EQ(typing("70"), "70");
    EXPECT_EQ(typing("1.5.2"), "1.52");  // one point only
    EXPECT_EQ(typing(".5"), "0.5");
    EXPECT_EQ(typing("12<"), "1");
    EXPECT_EQ(typing("5<"), "0");  // a single digit becomes 0
    EXPECT_EQ(typing("<<"), "0");
    EXPECT_EQ(typing("1.<"), "1");
    EXPECT_EQ(typing("123456789012345"), "123456789012345");
    EXPECT_EQ(typing("1234567890123456"), "123456789012345");  // a sixteenth digit is refused
    // Decimals count toward the 19 columns of the display.
    EXPECT_EQ(typing("123456789.123456789"), "123456789.123456");
    EXPECT_EQ(typing("x+"), "0");
}

TEST(CalculatorOperand, MinusBeforeAFirstFigure) {
    bool overflowed = true;
    EXPECT_EQ(with_minus(operand("42"), overflowed), operand("-42"));
    EXPECT_FALSE(overflowed);
    EXPECT_EQ(with_minus(operand("123456789012345.678"), overflowed),
              "-123456789012345.67");  // cut to 19 characters
    EXPECT_FALSE(overflowed);
    EXPECT_EQ(with_minus(std::string(19, '9'), overflowed), overflow_operand());
    EXPECT_TRUE(overflowed);
}

TEST(CalculatorOperand, Results) {
    struct Case {
        const char* a;
        char op;
        const char* b;
        const char* result;
    };
    const Case cases[] = {
        {"12", '+', "30", "42"},
        {"10", '/', "0", "0"},
        {"1", '/', "3", "0.333333"},
        {"2", '/', "3", "0.666667"},
        {"7", '-', "10", "-3"},
        {"2.5", '*', "4", "10"},
        {"0.1", '+', "0.2", "0.3"},
        {"1", '/', "8", "0.125"},
        {"-0.0000001", '+', "0", "0"},
        {"999999999999", '+', "0", "999999999999"},         // 12 integer digits fit
        {"999999999999", '+', "1", "*******************"},  // 13 do not
        {"-99999999999", '-', "0", "-99999999999"},         // 11 when negative
        {"-99999999999", '-', "1", "*******************"},
        {"*******************", '+', "5", "5"},  // an overflow counts as 0
    };
    for (const Case& k : cases) {
        EXPECT_EQ(computed(operand(k.a), operand(k.b), k.op), operand(k.result))
            << k.a << k.op << k.b;
    }
}

TEST(CalculatorOperand, FieldNumbersAsFirstFigure) {
    EXPECT_EQ(operand_of(250.5), operand("250.50"));
    EXPECT_EQ(operand_of(250), operand("250"));
    EXPECT_EQ(operand_of(-3.25), operand("-3.25"));
    EXPECT_EQ(operand_of(1e25), overflow_operand());
    EXPECT_EQ(operand_value(operand("250.50")), 250.5);
    EXPECT_EQ(operand_value(operand("-")), 0);
    EXPECT_EQ(operand_value(overflow_operand()), 0);
    EXPECT_TRUE(is_zero(zero_operand()));
    EXPECT_FALSE(is_zero(operand("0.")));
}

}  // namespace
}  // namespace vq5::ui
