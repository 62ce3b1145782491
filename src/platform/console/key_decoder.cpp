#include "platform/console/key_decoder.h"

#include <algorithm>
#include <vector>

#include "platform/console/key_codes.h"
#include "platform/runtime/cp852.h"

namespace vq5 {

namespace {

using key::Modifier;

// Result of decoding the front of the input.
struct Decoded {
    std::size_t used = 0;     // bytes taken
    int key = key::kNone;     // kNone: nothing to report for these bytes
    bool incomplete = false;  // the bytes so far start a sequence that is not finished
};

constexpr Decoded kNeedMore{0, key::kNone, true};

Modifier modifier_of(int param) {
    // xterm: 1 + (shift 1, alt 2, ctrl 4).
    const int bits = param > 1 ? param - 1 : 0;
    if (bits & 4) return Modifier::ctrl;
    if (bits & 2) return Modifier::alt;
    if (bits & 1) return Modifier::shift;
    return Modifier::none;
}

int with_modifier(int base, Modifier m) {
    switch (base) {
        case key::kUp:
            return m == Modifier::ctrl ? key::kCtrlUp : m == Modifier::alt ? key::kAltUp : base;
        case key::kDown:
            return m == Modifier::ctrl ? key::kCtrlDown : m == Modifier::alt ? key::kAltDown : base;
        case key::kLeft:
            return m == Modifier::ctrl ? key::kCtrlLeft : m == Modifier::alt ? key::kAltLeft : base;
        case key::kRight:
            return m == Modifier::ctrl  ? key::kCtrlRight
                   : m == Modifier::alt ? key::kAltRight
                                        : base;
        case key::kHome:
            return m == Modifier::ctrl ? key::kCtrlHome : base;
        case key::kEnd:
            return m == Modifier::ctrl ? key::kCtrlEnd : base;
        case key::kPgUp:
            return m == Modifier::ctrl ? key::kCtrlPgUp : base;
        case key::kPgDn:
            return m == Modifier::ctrl ? key::kCtrlPgDn : base;
        default:
            return base;
    }
}

// Final letters shared by CSI and SS3 sequences.
int letter_key(char final, Modifier m) {
    switch (final) {
        case 'A':
            return with_modifier(key::kUp, m);
        case 'B':
            return with_modifier(key::kDown, m);
        case 'C':
            return with_modifier(key::kRight, m);
        case 'D':
            return with_modifier(key::kLeft, m);
        case 'H':
            return with_modifier(key::kHome, m);
        case 'F':
            return with_modifier(key::kEnd, m);
        case 'P':
            return key::function_key(1, m);
        case 'Q':
            return key::function_key(2, m);
        case 'R':
            return key::function_key(3, m);
        case 'S':
            return key::function_key(4, m);
        case 'M':
            return key::kEnter;  // keypad Enter in application mode
        case 'Z':
            return key::kShiftTab;
        default:
            return key::kNone;
    }
}

// "CSI n ~" keys by their number.
int tilde_key(int n, Modifier m) {
    switch (n) {
        case 1:
        case 7:
            return with_modifier(key::kHome, m);
        case 4:
        case 8:
            return with_modifier(key::kEnd, m);
        case 2:
            return key::kIns;
        case 3:
            return key::kDel;
        case 5:
            return with_modifier(key::kPgUp, m);
        case 6:
            return with_modifier(key::kPgDn, m);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return key::function_key(n - 10, m);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return key::function_key(n - 11, m);
        case 23:
        case 24:
            return key::function_key(n - 12, m);
        default:
            return key::kNone;
    }
}

Modifier add_alt(Modifier m) {
    return m == Modifier::none ? Modifier::alt : m;
}

// A CSI sequence starting at s[at] (just after "ESC ["). `used` counts from s[at].
Decoded csi(std::string_view s, std::size_t at, bool alt) {
    // The Linux console's F1-F5: ESC [ [ A .. E.
    if (at < s.size() && s[at] == '[') {
        if (at + 1 >= s.size()) return kNeedMore;
        const char c = s[at + 1];
        const int key = (c >= 'A' && c <= 'E') ? key::function_key(c - 'A' + 1) : key::kNone;
        return {2, key};
    }
    std::vector<int> params{0};
    bool had_digit = false;
    bool private_marker = false;  // "<", "=", ">", "?": mouse and other reports, no keys
    for (std::size_t i = at; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= '0' && c <= '9') {
            params.back() = std::min(params.back() * 10 + (c - '0'), 10000);
            had_digit = true;
        } else if (c == ';' || c == ':') {
            params.push_back(0);
        } else if (c >= 0x20 && c <= 0x3F) {
            if (c >= '<') private_marker = true;
        } else if (c >= 0x40 && c <= 0x7E) {
            Modifier m = modifier_of(params.size() > 1 ? params[1] : 1);
            if (alt) m = add_alt(m);
            int key = c == '~' ? tilde_key(had_digit ? params[0] : 0, m)
                               : letter_key(static_cast<char>(c), m);
            if (private_marker || c == 'M') key = key::kNone;  // CSI M is a mouse report
            return {i - at + 1, key};
        } else {
            // Not a sequence after all: drop what was read so far.
            return {i - at, key::kNone};
        }
    }
    return kNeedMore;
}

// An SS3 sequence after "ESC O": a letter, possibly after a modifier digit.
Decoded ss3(std::string_view s, std::size_t at, bool alt) {
    std::size_t i = at;
    int param = 1;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') {
        param = s[i] - '0';
        ++i;
    }
    if (i >= s.size()) return kNeedMore;
    Modifier m = modifier_of(param);
    if (alt) m = add_alt(m);
    return {i - at + 1, letter_key(s[i], m)};
}

// The length a UTF-8 character starting with `lead` has; 1 for a byte that starts none.
std::size_t utf8_length(unsigned char lead) {
    if (lead >= 0xF8) return 1;
    if (lead >= 0xF0) return 4;
    if (lead >= 0xE0) return 3;
    if (lead >= 0xC0) return 2;
    return 1;
}

// The bytes so far are the start of a character whose rest has not come yet.
bool utf8_unfinished(std::string_view s) {
    const std::size_t need = utf8_length(static_cast<unsigned char>(s[0]));
    if (need <= s.size()) return false;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return false;
    }
    return true;
}

Decoded decode(std::string_view s, bool no_more_coming) {
    const unsigned char b = static_cast<unsigned char>(s[0]);
    if (b == 0x1B) {
        if (s.size() == 1) return no_more_coming ? Decoded{1, key::kEsc} : kNeedMore;
        const unsigned char c = static_cast<unsigned char>(s[1]);
        bool alt = false;
        std::size_t intro = 1;
        if (c == 0x1B) {
            // ESC ESC [ ...: the sequence of a key held with Alt.
            if (s.size() == 2) return no_more_coming ? Decoded{1, key::kEsc} : kNeedMore;
            if (s[2] != '[' && s[2] != 'O') return {1, key::kEsc};
            alt = true;
            intro = 2;
        }
        const char kind = s[intro];
        if (kind == '[' || kind == 'O') {
            const Decoded d = kind == '[' ? csi(s, intro + 1, alt) : ss3(s, intro + 1, alt);
            if (d.incomplete) return no_more_coming ? Decoded{1, key::kEsc} : kNeedMore;
            return {intro + 1 + d.used, d.key};
        }
        if (c >= 0x20 && c < 0x7F) {
            const int k = key::alt_key(static_cast<char>(c));
            return {2, k != key::kNone ? k : static_cast<int>(c)};
        }
        return {1, key::kEsc};
    }
    if (b == 0x7F) return {1, key::kBackspace};
    if (b < 0x80) return {1, static_cast<int>(b)};
    if (!no_more_coming && utf8_unfinished(s)) return kNeedMore;
    const Utf8Step step = decode_utf8(s, 0);
    if (!step.valid) return {step.length, key::kNone};
    const std::optional<unsigned char> byte = unicode_to_cp852(step.code_point);
    return {step.length, byte ? static_cast<int>(*byte) : key::kNone};
}

}  // namespace

std::optional<int> KeyDecoder::next(bool no_more_coming) {
    while (!bytes_.empty()) {
        const Decoded d = decode(bytes_, no_more_coming);
        if (d.incomplete) return std::nullopt;
        bytes_.erase(0, d.used);
        if (d.key != key::kNone) return d.key;
    }
    return std::nullopt;
}

}  // namespace vq5
