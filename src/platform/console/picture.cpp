/*
 * Splits a picture into function flags, read after '@' up to the first blank, and the template
 * after that blank. Flag letters are upper-cased, so "@s30" means the same as "@S30"; "@!S30 999"
 * sets upper, scroll 30 and the mask "999".
 */
#include "platform/console/picture.h"

#include <algorithm>
#include <cctype>

namespace vq5 {

Picture parse_picture(std::string_view text) {
    Picture p;
    std::string_view rest = text;
    if (!rest.empty() && rest.front() == '@') {
        std::size_t i = 1;
        while (i < rest.size() && rest[i] != ' ') {
            const char f = static_cast<char>(std::toupper(static_cast<unsigned char>(rest[i])));
            ++i;
            switch (f) {
                case '!':
                    p.upper = true;
                    break;
                case 'D':
                    p.date = true;
                    break;
                case 'K':
                    p.clear_first = true;
                    break;
                case 'Z':
                    p.blank_zero = true;
                    break;
                case 'S': {
                    int n = 0;
                    while (i < rest.size() && std::isdigit(static_cast<unsigned char>(rest[i]))) {
                        // The count is capped at 10000, so a long run of digits cannot overflow
                        // the int.
                        n = std::min(n * 10 + (rest[i] - '0'), 10000);
                        ++i;
                    }
                    p.scroll = n;
                    break;
                }
                default:
                    break;  // functions no field here uses
            }
        }
        // The blank is skipped; a function part without a blank leaves an empty template.
        rest = i < rest.size() ? rest.substr(i + 1) : std::string_view();
    }
    // A bare "D" template means a date just as @D does, and leaves no mask.
    if (rest == "D" || rest == "d") {
        p.date = true;
        rest = {};
    }
    p.mask = std::string(rest);
    return p;
}

}  // namespace vq5
