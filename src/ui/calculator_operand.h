// The figures of the pop-up calculator: each operand is a text of 19 characters, right-aligned,
// as it was typed or computed ("0" after 18 blanks is zero), shown on the entry line with its
// digits in groups of three. Overflow is written as 19 asterisks.
#pragma once

#include <string>
#include <string_view>

namespace vq5::ui {

inline constexpr int kOperandWidth = 19;

// "0" after 18 blanks, and 19 "*" (a figure that did not fit).
std::string zero_operand();
std::string overflow_operand();
bool is_zero(std::string_view operand);

// The number an operand stands for; 0 for an overflow or a lone "-".
double operand_value(std::string_view operand);

// The entry line's form: integer digits grouped by three, a point and the decimals typed
// grouped by three from the point, right-aligned in 19 columns. An operand with a "*" shows
// as "*** *** *** *** ***". The result may be wider than 19 when the operand is (a computed
// result with many digits); the caller decides how to cut it.
std::string operand_display(std::string_view operand);

// One key typed into an operand: '0'-'9', '.' or Backspace (8). The operand comes back
// unchanged when the key is refused, also when its display would no longer fit 19 columns.
std::string typed_into(std::string_view operand, int key);

// The minus of a first figure typed after "-": put before the digits. Too long: cut to 19
// characters when it has a point, else 19 "*". `overflowed` tells the caller to sound the bell.
std::string with_minus(std::string_view operand, bool& overflowed);

// a op b for op '+', '-', '*', '/' (a division by zero is 0), rounded to 6 decimals, without
// trailing zero decimals, right-aligned; 19 "*" when it does not fit with 6 decimals.
std::string computed(std::string_view a, std::string_view b, char op);

// A field's number as the first figure: two decimals when it has a fraction, none otherwise.
std::string operand_of(double value);

}  // namespace vq5::ui
