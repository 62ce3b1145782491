#include "output/page_render_overstrike.h"

namespace vq5::output {

std::string overstrike(char letter, char mark) {
    // Letter and its code page 852 byte, whatever the mark.
    struct Entry {
        char letter;
        char byte;
    };
    static constexpr Entry kLetters[] = {
        {'a', '\xA5'}, {'A', '\xA4'}, {'c', '\x86'}, {'C', '\x8F'}, {'e', '\xA9'},
        {'E', '\xA8'}, {'l', '\x88'}, {'L', '\x9D'}, {'n', '\xE4'}, {'N', '\xE3'},
        {'o', '\xA2'}, {'O', '\xE0'}, {'s', '\x98'}, {'S', '\x97'},
    };
    for (const Entry& e : kLetters) {
        if (e.letter == letter) return std::string(1, e.byte);
    }
    // Mind the capital: a full stop under Z gives Z-acute and any other mark Z-dot, the
    // reverse of the small z. That is how the stations' page printing has always read these
    // triples, so a report prints here as it prints there.
    if (letter == 'z') return mark == '.' ? "\xBE" : "\xAB";
    if (letter == 'Z') return mark == '.' ? "\x8D" : "\xBD";
    return std::string{letter, mark};
}

}  // namespace vq5::output
