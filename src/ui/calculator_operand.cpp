/*
 * Builds and reads the operand texts. Each function works on the figure trimmed of blanks and pads
 * it back on the left to 19 characters. typed_into() and with_minus() build a figure as keys come
 * in, while computed() and operand_of() make one from a number. operand_display() gives the spaced
 * form shown on the entry line, and it also bounds how many digits typed_into() accepts.
 */
#include "ui/calculator_operand.h"

#include <cmath>

#include "platform/console/key_codes.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"

namespace vq5::ui {

namespace {

constexpr std::size_t kWidth = kOperandWidth;
constexpr int kResultDecimals = 6;
// Beyond these the tape cannot hold the figure, whatever its decimals.
constexpr double kHighest = 999999999999999.0;
constexpr double kLowest = -99999999999999.0;

// Digits in groups of three, from the left (decimals) or from the right (integer part).
std::string grouped(std::string_view digits, bool from_left) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t counted = from_left ? i : n - i;
        if (i > 0 && counted % 3 == 0) out += ' ';
        out += digits[i];
    }
    return out;
}

bool has_point(std::string_view t) {
    return t.find('.') != std::string_view::npos;
}

std::string right_aligned(std::string_view t) {
    return pad_left(t, kWidth);
}

}  // namespace

std::string zero_operand() {
    return right_aligned("0");
}

std::string overflow_operand() {
    return std::string(kWidth, '*');
}

bool is_zero(std::string_view operand) {
    return trim(operand) == "0";
}

double operand_value(std::string_view operand) {
    return parse_number_text(operand).value_or(0.0);
}

std::string operand_display(std::string_view operand) {
    const std::string t = trim(operand);
    if (t.find('*') != std::string::npos) return "*** *** *** *** ***";
    const std::size_t sign = !t.empty() && t.front() == '-' ? 1 : 0;
    const std::size_t point = t.find('.');
    // Without a point, point is npos, so the substring runs to the end; "-1234.5" shows as "-1
    // 234.5".
    const std::string_view digits = std::string_view(t).substr(sign, point - sign);
    std::string shown = t.substr(0, sign) + grouped(digits, false);
    if (point != std::string::npos) {
        shown += '.';
        shown += grouped(std::string_view(t).substr(point + 1), true);
    }
    return shown.size() < kWidth ? right_aligned(shown) : shown;
}

std::string typed_into(std::string_view operand, int key) {
    std::string t = trim(operand);
    const bool room = t.size() < kWidth;
    if (key == '0') {
        if (t != "0" && room) t += '0';
    } else if (key >= '1' && key <= '9') {
        if (t == "0") {
            t = std::string(1, static_cast<char>(key));
        } else if (room) {
            t += static_cast<char>(key);
        }
    } else if (key == '.') {
        if (!has_point(t) && room) t += '.';
    } else if (key == key::kBackspace) {
        if (t.size() > 1) {
            t.pop_back();
        } else {
            t = "0";
        }
    }
    // The grouping spaces count here: 15 integer digits fill exactly 19 columns, so a 16th digit
    // is refused.
    if (operand_display(t).size() > kWidth) return std::string(operand);
    return right_aligned(t);
}

std::string with_minus(std::string_view operand, bool& overflowed) {
    std::string t = "-" + trim(operand);
    overflowed = false;
    if (t.size() > kWidth) {
        if (has_point(t)) {
            // A figure with a point loses its last decimals to fit; a figure without one cannot
            // shrink.
            t.resize(kWidth);
        } else {
            overflowed = true;
            return overflow_operand();
        }
    }
    return right_aligned(t);
}

std::string computed(std::string_view a, std::string_view b, char op) {
    const double x = operand_value(a);
    const double y = operand_value(b);
    // An op outside the four leaves a unchanged.
    double r = x;
    switch (op) {
        case '+':
            r = x + y;
            break;
        case '-':
            r = x - y;
            break;
        case '*':
            r = x * y;
            break;
        case '/':
            r = divide(x, y);
            break;
        default:
            break;
    }
    if (!std::isfinite(r) || r > kHighest || r < kLowest) return overflow_operand();
    std::string t = trim(number_text(r, kOperandWidth, kResultDecimals));
    // An asterisk in number_text's result is taken as overflow as well.
    if (t.find('*') != std::string::npos) return overflow_operand();
    while (t.back() == '0') t.pop_back();
    if (t.back() == '.') t.pop_back();
    return right_aligned(t);
}

std::string operand_of(double value) {
    const bool fraction = value != std::trunc(value);
    const std::string t = number_text(value, kOperandWidth, fraction ? 2 : 0);
    if (t.find('*') != std::string::npos) return overflow_operand();
    return t;
}

}  // namespace vq5::ui
