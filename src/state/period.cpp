/*
 * Builds dd.mm.yyyy texts for the first and last day of a period from its name. Characters 1–2 of
 * the name are the year and characters 4–5 are the month. The helpers cut those pieces without
 * reading past the end of a short name.
 */
#include "state/period.h"
#include "platform/runtime/val.h"

#include <algorithm>
#include <array>

namespace vq5::state {

namespace {

// Characters from..from+count of the name, fewer when it is shorter (as the system cuts texts).
std::string_view part(std::string_view text, std::size_t from, std::size_t count) {
    // substr throws when from is past the end, so a short or empty name gives an empty piece here
    // instead.
    if (from >= text.size()) return {};
    return text.substr(from, count);
}

std::string month_of(std::string_view period) {
    return std::string(part(period, 3, 2));
}

std::string year_of(std::string_view period) {
    const std::string_view yy = part(period, 0, 2);
    // A year starting with 9 goes to the 1900s and any other to the 2000s: 99 gives 1999, 05 gives
    // 2005. An empty piece gives only "20".
    return (!yy.empty() && yy[0] == '9' ? "19" : "20") + std::string(yy);
}

}  // namespace

std::string P_MIES(std::string_view period) {
    return "01." + month_of(period) + "." + year_of(period);
}

std::string K_MIES_FK(std::string_view period) {
    static constexpr std::array<std::string_view, 7> kLong = {"01", "03", "05", "07",
                                                              "08", "10", "12"};
    static constexpr std::array<std::string_view, 4> kShort = {"04", "06", "09", "11"};
    const std::string month = month_of(period);
    const std::string year = year_of(period);
    std::string day;
    if (std::find(kLong.begin(), kLong.end(), month) != kLong.end()) {
        day = "31";
    } else if (std::find(kShort.begin(), kShort.end(), month) != kShort.end()) {
        day = "30";
    } else {
        // The only leap test is divisibility by 4 of the year that VAL reads from the four-digit
        // text: 2024 gives 29, 2023 gives 28.
        day = static_cast<long>(VAL(year).as_number()) % 4 == 0 ? "29" : "28";
    }
    return day + "." + month + "." + year;
}

}  // namespace vq5::state
