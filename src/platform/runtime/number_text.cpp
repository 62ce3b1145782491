#include "platform/runtime/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace vq5 {

namespace {

constexpr int kSignificantDigits = 15;

// The number as a sign, 15 significant digits d1 d2 ... d15 and the count of digits that
// stand before the decimal point (value = 0.d1d2...d15 * 10^point).
struct Decimal {
    bool negative = false;
    std::string digits;
    int point = 0;
};

Decimal to_decimal(double value) {
    char buffer[64];
    // "-d.dddddddddddddde+XX": correctly rounded from the binary value.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, kSignificantDigits - 1);
    const std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));
    Decimal decimal;
    std::size_t pos = 0;
    if (text[pos] == '-') {
        decimal.negative = true;
        ++pos;
    }
    const std::size_t exponent_at = text.find('e');
    for (std::size_t i = pos; i < exponent_at; ++i) {
        if (text[i] != '.') decimal.digits.push_back(text[i]);
    }
    decimal.point = std::atoi(std::string(text.substr(exponent_at + 1)).c_str()) + 1;
    return decimal;
}

// The digits of |value| * 10^decimals rounded half away from zero to a whole number, without
// leading zeros ("" for zero).
std::string scaled_digits(const Decimal& decimal, int decimals) {
    const int keep = decimal.point + decimals;
    if (keep < 0) return {};
    std::string out;
    const int available = static_cast<int>(decimal.digits.size());
    for (int i = 0; i < keep; ++i) out.push_back(i < available ? decimal.digits[i] : '0');
    if (keep < available && decimal.digits[keep] >= '5') {
        int i = keep - 1;
        while (i >= 0 && out[i] == '9') out[i--] = '0';
        if (i >= 0) {
            ++out[i];
        } else {
            out.insert(out.begin(), '1');
        }
    }
    const std::size_t first = out.find_first_not_of('0');
    return first == std::string::npos ? std::string() : out.substr(first);
}

}  // namespace

std::string number_text(double value, int width, int decimals) {
    if (width <= 0) return {};
    if (decimals < 0) decimals = 0;
    const auto stars = [width] { return std::string(static_cast<std::size_t>(width), '*'); };
    if (!std::isfinite(value)) return stars();

    const Decimal decimal = to_decimal(value);
    // The integer digits alone already exceed the field: no need to build the text (and no
    // huge text for 1e300).
    const long long least_length =
        static_cast<long long>(std::max(decimal.point, 1)) + decimals + (decimals > 0 ? 1 : 0);
    if (least_length > width) return stars();

    std::string digits = scaled_digits(decimal, decimals);
    const bool negative = decimal.negative && !digits.empty();
    // At least one digit before the point: 0.05, not .05.
    const std::size_t min_digits = static_cast<std::size_t>(decimals) + 1;
    if (digits.size() < min_digits) digits.insert(0, min_digits - digits.size(), '0');

    std::string text;
    if (negative) text.push_back('-');
    text.append(digits, 0, digits.size() - static_cast<std::size_t>(decimals));
    if (decimals > 0) {
        text.push_back('.');
        text.append(digits, digits.size() - static_cast<std::size_t>(decimals));
    }
    if (text.size() > static_cast<std::size_t>(width)) return stars();
    text.insert(0, static_cast<std::size_t>(width) - text.size(), ' ');
    return text;
}

std::optional<double> parse_number_text(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return 0.0;
    const std::size_t last = text.find_last_not_of(' ');
    const std::string_view number = text.substr(first, last - first + 1);

    std::size_t pos = 0;
    if (number[pos] == '-') ++pos;
    int digit_count = 0;
    bool seen_point = false;
    for (; pos < number.size(); ++pos) {
        const char c = number[pos];
        if (c >= '0' && c <= '9') {
            ++digit_count;
        } else if (c == '.' && !seen_point) {
            seen_point = true;
        } else {
            return std::nullopt;
        }
    }
    if (digit_count == 0) return std::nullopt;

    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        std::chars_format::fixed);
    if (result.ec != std::errc() || result.ptr != number.data() + number.size()) {
        return std::nullopt;
    }
    return value + 0.0;  // "-0" reads as plain zero
}

}  // namespace vq5
