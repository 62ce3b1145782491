/*
 * Reads the number a text begins with: it skips blanks, takes an optional sign, then digits and
 * one fractional part, converts only those digits and counts the decimals written.
 */
#include "platform/runtime/val.h"

#include <charconv>
#include <string>

namespace vq5 {

namespace {

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

Value VAL(std::string_view text) {
    std::size_t i = text.find_first_not_of(' ');
    if (i == std::string_view::npos) return Value::number(0);
    bool negative = false;
    // The sign is consumed even when no digit follows, so "- 5" finds a blank at start and yields
    // 0.
    if (text[i] == '-' || text[i] == '+') negative = text[i++] == '-';
    const std::size_t start = i;
    while (i < text.size() && is_digit(text[i])) ++i;
    bool any_digit = i > start;
    int decimals = 0;
    if (i < text.size() && text[i] == '.') {
        ++i;
        while (i < text.size() && is_digit(text[i])) {
            ++i;
            ++decimals;
        }
        any_digit = any_digit || decimals > 0;
    }
    if (!any_digit) return Value::number(0);
    // from_chars does not take a lone leading point (".5"), so the digits are read with a 0
    // before them.
    const std::string digits = "0" + std::string(text.substr(start, i - start));
    double n = 0;
    (void)std::from_chars(digits.data(), digits.data() + digits.size(), n);
    // Decimals come from the text, so "12.50" gives 12.5 shown with 2.
    return Value::number(negative ? -n : n, decimals);
}

}  // namespace vq5
