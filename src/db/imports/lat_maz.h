// Names written for the programs that read the imported documents in the Mazovia code page:
// every Polish letter of code page 852, small or capital, becomes the Mazovia capital.
#pragma once

#include <string>
#include <string_view>

namespace vq5::db::imports {

// One pass over the text: each byte is converted once from its code page 852 meaning, so a
// converted letter is never taken for another (A with ogonek gives Mazovia 0x8F, which is the
// code page 852 byte of C with acute, and stays 0x8F). Every other byte stays.
std::string LAT_MAZ(std::string_view text);

}  // namespace vq5::db::imports
