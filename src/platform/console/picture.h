// Pictures of entry fields: the function part after '@' ("@!" upper case, "@S30" a 30-column
// window scrolling over a longer text, "@D" a date, "@K" clear on the first key, "@Z" zero
// shown blank) and the template ("9" digits, "!" upper case, "999.99" a number ...).
#pragma once

#include <string>
#include <string_view>

namespace vq5 {

struct Picture {
    bool upper = false;        // @!: every letter typed or shown in upper case
    int scroll = 0;            // @S<n>: the field shows n columns of its text; 0 none
    bool date = false;         // @D, or the picture "D": edited as dd.mm.yyyy
    bool clear_first = false;  // @K: the first key typed empties the field
    bool blank_zero = false;   // @Z: a zero number shows as blanks
    // Template characters: 9 digit (and sign in a number), # digit, blank or sign, A letter,
    // N letter or digit, X anything, ! anything upper-cased, L T/F/Y/N, Y Y/N; in a number
    // '.' is the decimal point and ',' a thousands separator; anything else is shown as is.
    std::string mask;
};

Picture parse_picture(std::string_view text);

}  // namespace vq5
