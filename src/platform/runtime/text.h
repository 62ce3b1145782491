// The text rules every procedure of the system relies on: the "equals or begins with"
// comparison, upper-casing of A-Z only, blank trimming and fixed-width padding.
// Texts are raw code page 852 bytes; nothing here knows about letters beyond ASCII.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vq5 {

// The system's text equality: compares only as many bytes as the literal has, so an empty
// literal matches every text and a literal longer than the text never matches. Byte exact,
// letter case included.
bool begins_with(std::string_view text, std::string_view literal);

// The system's "differs" test: exactly the negation of begins_with.
inline bool differs(std::string_view text, std::string_view literal) {
    return !begins_with(text, literal);
}

// The system's substring test. An empty literal is found in no text: the substring operator
// of the system reports no position for it (unlike begins_with, where it matches everything).
bool contains(std::string_view text, std::string_view literal);

// Changes the letters A-Z / a-z only; code page 852 letters (a-ogonek and the rest) keep their
// bytes, as the system's upper-casing does, so keys built from them stay what other stations
// wrote.
std::string upper_az(std::string_view text);
std::string lower_az(std::string_view text);

// Blanks are spaces only; tabs and other control bytes are part of the text.
std::string trim(std::string_view text);
std::string ltrim(std::string_view text);
std::string rtrim(std::string_view text);

// Fixed-width fields: the text padded with spaces to width. A longer text keeps its first
// width bytes in both (the left-padding form cuts on the right as well, as the system does).
std::string pad_right(std::string_view text, std::size_t width);
std::string pad_left(std::string_view text, std::size_t width);

// Every space removed, wherever it stands (codes typed with blanks inside).
std::string remove_blanks(std::string_view text);

// The system's division: a division by zero gives 0 instead of failing, so an empty quantity
// or price yields a zero average rather than stopping a task.
inline double divide(double a, double b) {
    return b == 0.0 ? 0.0 : a / b;
}

}  // namespace vq5
