// Code page 852 (Polish DOS Latin-2), the encoding of every text the system stores and shows,
// and its mapping to Unicode for the terminal, key input and files meant for other programs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace vq5 {

// The character of a byte: bytes below 0x80 are ASCII and map to themselves (control bytes
// included); 0x80-0xFF are the letters, box drawing and signs of the code page.
char32_t cp852_to_unicode(unsigned char byte);

// The byte of a character, or nullopt when code page 852 has no such character. Code points
// below 0x80 map to themselves.
std::optional<unsigned char> unicode_to_cp852(char32_t code_point);

// What a PC console draws for a byte, so no control byte ever reaches a terminal: the PC
// glyphs for 0x01-0x1F (smiley, card suits, arrows ...) and 0x7F (house), a blank for 0x00,
// and the code page character for every other byte. One way only: the glyphs of 0x14/0x15
// and of 0x00 are also characters of other bytes, and some are not in the code page at all.
char32_t console_glyph(unsigned char byte);

// Code page 852 bytes to UTF-8. Bytes below 0x80 pass unchanged (control bytes too: a file
// keeps its line ends and printer codes); the console draws through console_glyph instead.
std::string cp852_to_utf8(std::string_view bytes);

// UTF-8 to code page 852; a character the code page lacks, and each malformed piece of the
// input, becomes `fallback`. Any byte sequence is accepted.
std::string utf8_to_cp852(std::string_view utf8, char fallback = '?');

// One step of decoding UTF-8 that never fails: a well-formed character gives its code point
// and length; a malformed piece gives U+FFFD and the length of the longest start of a valid
// sequence (at least 1), so decoding resumes at the next byte that can start a character.
struct Utf8Step {
    char32_t code_point = 0;
    std::size_t length = 0;
    bool valid = false;
};
inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes the character starting at text[pos]; pos must be below text.size().
Utf8Step decode_utf8(std::string_view text, std::size_t pos);

// Appends the UTF-8 form of a code point (U+FFFD for a surrogate or a value past U+10FFFF).
void append_utf8(std::string& out, char32_t code_point);

}  // namespace vq5
