#include "platform/runtime/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vq5 {

namespace {

constexpr int kSignificantDigits = 15;

// The number as a sign, 15 significant digits d1 d2 ... d15 and the count of digits that
// stand before the decimal point (value = 0.d1d2...d15 * 10^point).
struct Decimal {
    bool negative = false;
    char digits[kSignificantDigits];
    int count = 0;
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
    for (std::size_t i = pos; i < exponent_at && decimal.count < kSignificantDigits; ++i) {
        if (text[i] != '.') decimal.digits[decimal.count++] = text[i];
    }
    int exponent = 0;
    const char* from = text.data() + exponent_at + 1;
    if (*from == '+') ++from;
    std::from_chars(from, text.data() + text.size(), exponent);
    decimal.point = exponent + 1;
    return decimal;
}

// The digits of |value| * 10^decimals rounded half away from zero to a whole number, without
// leading zeros (none for zero), into `out` (room for keep + 1 digits); returns their count.
int scaled_digits(const Decimal& decimal, int decimals, char* out) {
    const int keep = decimal.point + decimals;
    if (keep < 0) return 0;
    // out[0] is room for a carry into a new leading digit.
    char* digits = out + 1;
    for (int i = 0; i < keep; ++i) digits[i] = i < decimal.count ? decimal.digits[i] : '0';
    int first = 1;
    out[0] = '0';
    if (keep < decimal.count && decimal.digits[keep] >= '5') {
        int i = keep - 1;
        while (i >= 0 && digits[i] == '9') digits[i--] = '0';
        if (i >= 0) {
            ++digits[i];
        } else {
            out[0] = '1';
            first = 0;
        }
    }
    int n = keep + 1 - first;
    char* start = out + first;
    int skip = 0;
    while (skip < n && start[skip] == '0') ++skip;
    n -= skip;
    std::memmove(out, start + skip, static_cast<std::size_t>(n));
    return n;
}

// The text into `out` (width bytes); `digits` has room for width + 2 digits.
void write_into(double value, int width, int decimals, char* out, char* digits) {
    if (decimals < 0) decimals = 0;
    const auto stars = [&] { std::memset(out, '*', static_cast<std::size_t>(width)); };
    if (!std::isfinite(value)) return stars();

    const Decimal decimal = to_decimal(value);
    // The integer digits alone already exceed the field: no need to build the text (and no
    // huge text for 1e300).
    const long long least_length =
        static_cast<long long>(std::max(decimal.point, 1)) + decimals + (decimals > 0 ? 1 : 0);
    if (least_length > width) return stars();

    int count = scaled_digits(decimal, decimals, digits);
    const bool negative = decimal.negative && count > 0;
    // At least one digit before the point: 0.05, not .05.
    const int min_digits = decimals + 1;
    if (count < min_digits) {
        std::memmove(digits + (min_digits - count), digits, static_cast<std::size_t>(count));
        std::memset(digits, '0', static_cast<std::size_t>(min_digits - count));
        count = min_digits;
    }
    const int length = (negative ? 1 : 0) + count + (decimals > 0 ? 1 : 0);
    if (length > width) return stars();
    char* at = out;
    std::memset(at, ' ', static_cast<std::size_t>(width - length));
    at += width - length;
    if (negative) *at++ = '-';
    const int whole = count - decimals;
    std::memcpy(at, digits, static_cast<std::size_t>(whole));
    at += whole;
    if (decimals > 0) {
        *at++ = '.';
        std::memcpy(at, digits + whole, static_cast<std::size_t>(decimals));
    }
}

}  // namespace

void write_number_text(double value, int width, int decimals, char* out) {
    if (width <= 0) return;
    char digits[kNumberTextRoom + 2];
    if (width > kNumberTextRoom) {
        std::string room(static_cast<std::size_t>(width) + 2, '0');
        write_into(value, width, decimals, out, room.data());
        return;
    }
    write_into(value, width, decimals, out, digits);
}

std::string number_text(double value, int width, int decimals) {
    if (width <= 0) return {};
    std::string text(static_cast<std::size_t>(width), ' ');
    write_number_text(value, width, decimals, text.data());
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
