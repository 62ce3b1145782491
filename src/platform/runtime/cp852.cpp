#include "platform/runtime/cp852.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>

namespace vq5 {

namespace {

// Bytes 0x80-0xFF of code page 852, two lines per high nibble.
// clang-format off
constexpr std::array<char32_t, 128> kUpperHalf = {
    // 0x80: C-cedilla u-umlaut e-acute a-circumflex a-umlaut u-ring c-acute c-cedilla
    //       l-stroke e-umlaut O-double-acute o-double-acute i-circumflex Z-acute A-umlaut C-acute
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,
    // 0x90: E-acute L-acute l-acute o-circumflex o-umlaut L-caron l-caron S-acute
    //       s-acute O-umlaut U-umlaut T-caron t-caron L-stroke multiplication c-caron
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,
    // 0xA0: a-acute i-acute o-acute u-acute A-ogonek a-ogonek Z-caron z-caron
    //       E-ogonek e-ogonek not z-acute C-caron s-cedilla left-guillemet right-guillemet
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,
    // 0xB0: three shades, single vertical, single vertical and left, A-acute A-circumflex
    //       E-caron S-cedilla, double vertical and left, double vertical, double down and
    //       left, double up and left, Z-dot z-dot, single down and left
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,
    // 0xC0: single up and right, up and horizontal, down and horizontal, vertical and right,
    //       horizontal, vertical and horizontal, A-breve a-breve, double up and right, double
    //       down and right, double up and horizontal, double down and horizontal, double
    //       vertical and right, double horizontal, double vertical and horizontal, currency
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    // 0xD0: d-stroke D-stroke D-caron E-umlaut d-caron N-caron I-acute I-circumflex
    //       e-caron, single up and left, single down and right, full block, lower half
    //       block, T-cedilla U-ring, upper half block
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,
    // 0xE0: O-acute sharp-s O-circumflex N-acute n-acute n-caron S-caron s-caron
    //       R-acute U-acute r-acute U-double-acute y-acute Y-acute t-cedilla acute accent
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,
    // 0xF0: soft hyphen, double acute, ogonek, caron, breve, section, division, cedilla
    //       degree, diaeresis, dot above, u-double-acute R-caron r-caron, black square, no-break
    //       space
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,
};

// What the PC console draws for the control bytes 0x00-0x1F.
constexpr std::array<char32_t, 32> kControlGlyphs = {
    // blank, white and black smiley, heart diamond club spade, bullet, inverse bullet,
    // circle, inverse circle, male female, note, double note, sun
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    // right and left pointer, up-down arrow, double exclamation, pilcrow, section, thick bar,
    // up-down arrow with base, up down right left arrows, right angle, left-right arrow, up
    // and down pointers
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
};
// clang-format on
constexpr char32_t kGlyphOf7F = 0x2302;  // house

// The upper half sorted by code point, for the way back.
constexpr std::array<std::pair<char32_t, unsigned char>, 128> make_reverse() {
    std::array<std::pair<char32_t, unsigned char>, 128> reverse{};
    for (std::size_t i = 0; i < kUpperHalf.size(); ++i) {
        reverse[i] = {kUpperHalf[i], static_cast<unsigned char>(0x80 + i)};
    }
    std::sort(reverse.begin(), reverse.end());
    return reverse;
}
constexpr auto kReverse = make_reverse();

}  // namespace

char32_t cp852_to_unicode(unsigned char byte) {
    return byte < 0x80 ? char32_t{byte} : kUpperHalf[byte - 0x80];
}

std::optional<unsigned char> unicode_to_cp852(char32_t code_point) {
    if (code_point < 0x80) return static_cast<unsigned char>(code_point);
    const auto at = static_cast<std::size_t>(
        std::lower_bound(kReverse.begin(), kReverse.end(), code_point,
                         [](const std::pair<char32_t, unsigned char>& entry, char32_t cp) {
                             return entry.first < cp;
                         }) -
        kReverse.begin());
    if (at == kReverse.size() || kReverse[at].first != code_point) return std::nullopt;
    return kReverse[at].second;
}

char32_t console_glyph(unsigned char byte) {
    if (byte < 0x20) return kControlGlyphs[byte];
    if (byte == 0x7F) return kGlyphOf7F;
    return cp852_to_unicode(byte);
}

std::string cp852_to_utf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    for (char c : bytes) append_utf8(out, cp852_to_unicode(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8_to_cp852(std::string_view utf8, char fallback) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t pos = 0; pos < utf8.size();) {
        const Utf8Step step = decode_utf8(utf8, pos);
        pos += step.length;
        const std::optional<unsigned char> byte =
            step.valid ? unicode_to_cp852(step.code_point) : std::nullopt;
        out.push_back(byte ? static_cast<char>(*byte) : fallback);
    }
    return out;
}

Utf8Step decode_utf8(std::string_view text, std::size_t pos) {
    const auto byte_at = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte_at(pos);
    if (lead < 0x80) return {lead, 1, true};

    // Well-formed sequences (the table of the Unicode standard): the lead byte fixes the
    // length and the range the second byte must lie in; later bytes are 0x80-0xBF.
    std::size_t length = 0;
    unsigned char second_low = 0x80;
    unsigned char second_high = 0xBF;
    char32_t code_point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
        if (lead == 0xE0) second_low = 0xA0;   // no overlong forms
        if (lead == 0xED) second_high = 0x9F;  // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
        if (lead == 0xF0) second_low = 0x90;   // no overlong forms
        if (lead == 0xF4) second_high = 0x8F;  // nothing past U+10FFFF
    } else {
        return {kReplacementCharacter, 1, false};
    }

    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char low = i == 1 ? second_low : 0x80;
        const unsigned char high = i == 1 ? second_high : 0xBF;
        if (pos + i >= text.size() || byte_at(pos + i) < low || byte_at(pos + i) > high) {
            return {kReplacementCharacter, i, false};
        }
        code_point = (code_point << 6) | (byte_at(pos + i) & 0x3F);
    }
    return {code_point, length, true};
}

void append_utf8(std::string& out, char32_t code_point) {
    if ((code_point >= 0xD800 && code_point <= 0xDFFF) || code_point > 0x10FFFF) {
        code_point = kReplacementCharacter;
    }
    const auto put = [&out](std::uint32_t value) { out.push_back(static_cast<char>(value)); };
    if (code_point < 0x80) {
        put(code_point);
    } else if (code_point < 0x800) {
        put(0xC0 | (code_point >> 6));
        put(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        put(0xE0 | (code_point >> 12));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    } else {
        put(0xF0 | (code_point >> 18));
        put(0x80 | ((code_point >> 12) & 0x3F));
        put(0x80 | ((code_point >> 6) & 0x3F));
        put(0x80 | (code_point & 0x3F));
    }
}

}  // namespace vq5
