#include "db/primitives/name_text.h"

#include <cmath>

#include "platform/runtime/text.h"

namespace vq5::db {

std::string STR2(double n) {
    const double whole = std::round(n);
    if (!(whole >= 1 && whole <= 99)) return "00";
    const int k = static_cast<int>(whole);
    return std::string{static_cast<char>('0' + k / 10), static_cast<char>('0' + k % 10)};
}

std::string USUN_SPACJE(std::string_view text) {
    return remove_blanks(text);
}

std::string table_file_name(std::string_view name) {
    // DOS drops blanks at the end of a name; ".dbf" must not be stuck behind them.
    const std::string table = rtrim(name);
    const std::size_t last_part = table.find_last_of("\\/:");
    const std::size_t from = last_part == std::string::npos ? 0 : last_part + 1;
    if (table.find('.', from) != std::string::npos) return table;
    return table + ".dbf";
}

}  // namespace vq5::db
