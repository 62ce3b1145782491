/*
 * Text rules of the egg report: the last day of a date's month, a document number kept only when
 * it holds a digit, and a line's egg count from its pack size.
 */
#include "tasks/egg_rules.h"
#include "platform/runtime/val.h"

#include <algorithm>
#include <cstddef>

namespace vq5::tasks {

namespace {

// A start past the end gives an empty view instead of the exception substr would throw.
std::string_view part(std::string_view text, std::size_t from, std::size_t count) {
    if (from >= text.size()) return {};
    return text.substr(from, count);
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// How far before "SZT" the pack size may stand.
constexpr std::size_t kPackSizeReach = 6;

}  // namespace

// Takes month and year from a "dd.mm.yyyy" text, so "15.02.2024" gives "29.02.2024".
std::string K_MIES_XX(std::string_view date_text) {
    const std::string month(part(date_text, 3, 2));
    const std::string year(part(date_text, 6, 4));
    const long m = static_cast<long>(VAL(month).as_number());
    const long y = static_cast<long>(VAL(year).as_number());
    int days = 0;
    switch (m) {
        case 1:
        case 3:
        case 5:
        case 7:
        case 8:
        case 10:
        case 12:
            days = 31;
            break;
        case 4:
        case 6:
        case 9:
        case 11:
            days = 30;
            break;
        default:
            days = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0 ? 29 : 28;
            break;
    }
    return std::to_string(days) + "." + month + "." + year;
}

std::string NUMER_FV(std::string_view text) {
    return std::any_of(text.begin(), text.end(), is_digit) ? std::string(text) : std::string();
}

// Multiplies the quantity by the pack size just before "SZT", so "JAJA 10SZT" with quantity 3
// gives 30; with no "SZT", or no digit within six characters before it, the quantity stays as it
// is.
double ILE_SZT(std::string_view name, double quantity) {
    const std::size_t at = name.find("SZT");
    if (at == std::string_view::npos) return quantity;
    const std::size_t stop = at > kPackSizeReach ? at - kPackSizeReach : 0;
    // Walk back over whatever stands between the number and "SZT", then take the digits.
    std::size_t end = at;
    while (end > stop && !is_digit(name[end - 1])) --end;
    std::size_t begin = end;
    while (begin > stop && is_digit(name[begin - 1])) --begin;
    if (begin == end) return quantity;
    double pack = 0;
    for (std::size_t i = begin; i < end; ++i) pack = pack * 10 + (name[i] - '0');
    return pack * quantity;
}

}  // namespace vq5::tasks
