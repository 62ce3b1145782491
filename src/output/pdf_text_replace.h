// The two replacements the PDF writer rewrites printer sequences with: a fixed pattern, and a
// two-byte command together with the parameter bytes that follow it, whatever they are.
#pragma once

#include <string>
#include <string_view>

namespace vq5::output {

// Every occurrence of pattern, from the left and not overlapping, replaced in one pass. An
// empty pattern leaves the text as it is.
std::string ZMIEN_CIAG(std::string_view text, std::string_view pattern,
                       std::string_view replacement);

// As ZMIEN_CIAG, but only the first two bytes of the pattern are compared: each occurrence of
// them takes the bytes after it along, as many as make up the pattern's length ("ESC ! x"
// with any x). An occurrence too near the end of the text to take them all stays.
std::string ZMIEN_XXX(std::string_view text, std::string_view pattern,
                      std::string_view replacement);

}  // namespace vq5::output
