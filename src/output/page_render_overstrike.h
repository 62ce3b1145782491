// Polish letters that report files write for line printers as overstrike triples (a letter,
// a backspace, a mark over it), turned into the one code page 852 character a page printer
// prints instead.
#pragma once

#include <string>

namespace vq5::output {

// The character of a triple: one byte for the letters that carry a Polish mark (the mark
// itself matters only for z and Z: a full stop is the dot, anything else the acute), and the
// letter followed by the mark for every other letter.
std::string overstrike(char letter, char mark);

}  // namespace vq5::output
