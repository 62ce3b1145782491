// The key codes of the system's console: printable keys give their code page 852 byte, the
// control and extended keys the numbers the program's key-code variables and tables use
// (Up 5, F5 -4, Alt+K 293 ...). Several codes are shared, as on the original console: Ctrl+C
// is Page Down (3), Ctrl+S is Left (19), Ctrl+Z is Ctrl+Left (26).
#pragma once

namespace vq5::key {

// clang-format off
inline constexpr int kNone      = 0;    // no key came
inline constexpr int kHome      = 1;
inline constexpr int kCtrlRight = 2;
inline constexpr int kPgDn      = 3;
inline constexpr int kRight     = 4;
inline constexpr int kUp        = 5;
inline constexpr int kEnd       = 6;
inline constexpr int kDel       = 7;
inline constexpr int kBackspace = 8;
inline constexpr int kTab       = 9;
inline constexpr int kCtrlEnter = 10;
inline constexpr int kEnter     = 13;
inline constexpr int kCtrlT     = 20;   // delete the word right of the cursor
inline constexpr int kCtrlU     = 21;   // undo the field
inline constexpr int kIns       = 22;
inline constexpr int kCtrlEnd   = 23;   // also Ctrl+W: save the form and leave
inline constexpr int kDown      = 24;
inline constexpr int kCtrlY     = 25;   // delete to the end of the field
inline constexpr int kCtrlLeft  = 26;
inline constexpr int kEsc       = 27;
inline constexpr int kF1        = 28;
inline constexpr int kCtrlHome  = 29;
inline constexpr int kCtrlPgDn  = 30;
inline constexpr int kCtrlPgUp  = 31;
inline constexpr int kLeft      = 19;
inline constexpr int kPgUp      = 18;
inline constexpr int kSpace     = 32;
inline constexpr int kCtrlBackspace = 127;
inline constexpr int kShiftTab  = 271;
inline constexpr int kCtrlUp    = 397;
inline constexpr int kCtrlDown  = 401;
inline constexpr int kAltUp     = 408;
inline constexpr int kAltLeft   = 411;
inline constexpr int kAltRight  = 413;
inline constexpr int kAltDown   = 416;
// clang-format on

// F1 is 28, F2 to F10 are -1 to -9, F11 and F12 -40 and -41. With Shift, Ctrl and Alt the
// ten keys count on from -10, -20 and -30; F11/F12 from -42, -44 and -46.
enum class Modifier { none, shift, ctrl, alt };
constexpr int function_key(int n, Modifier m = Modifier::none) {
    if (n < 1 || n > 12) return kNone;
    const int group = m == Modifier::shift  ? 1
                      : m == Modifier::ctrl ? 2
                      : m == Modifier::alt  ? 3
                                            : 0;
    if (n >= 11) return -40 - 2 * group - (n - 11);
    if (group == 0) return n == 1 ? kF1 : -(n - 1);
    return -(10 * group + n - 1);
}

inline constexpr int kF2 = function_key(2);
inline constexpr int kF5 = function_key(5);
inline constexpr int kF10 = function_key(10);
inline constexpr int kCtrlF5 = function_key(5, Modifier::ctrl);
inline constexpr int kAltF5 = function_key(5, Modifier::alt);
inline constexpr int kAltF9 = function_key(9, Modifier::alt);

// Alt with a letter gives the PC keyboard's scan code plus 256: the rows Q-P, A-L and Z-M
// count from 272, 286 and 300 (Alt+K 293, Alt+P 281, Alt+W 273, Alt+T 276, Alt+B 304).
// Alt with a digit: Alt+1 to Alt+9 are 376 to 384, Alt+0 385. 0 for any other character.
constexpr int alt_key(char c) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    constexpr const char* rows[3] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
    constexpr int starts[3] = {272, 286, 300};
    for (int r = 0; r < 3; ++r) {
        for (int i = 0; rows[r][i] != '\0'; ++i) {
            if (rows[r][i] == c) return starts[r] + i;
        }
    }
    if (c >= '1' && c <= '9') return 376 + (c - '1');
    if (c == '0') return 385;
    return kNone;
}

inline constexpr int kAltB = alt_key('B');
inline constexpr int kAltK = alt_key('K');
inline constexpr int kAltP = alt_key('P');
inline constexpr int kAltT = alt_key('T');
inline constexpr int kAltW = alt_key('W');

static_assert(kAltK == 293 && kAltP == 281 && kAltW == 273 && kAltT == 276 && kAltB == 304);
static_assert(kF5 == -4 && kCtrlF5 == -24 && kAltF5 == -34 && kAltF9 == -38 && kF10 == -9);

}  // namespace vq5::key
