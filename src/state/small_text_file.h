// CZYT_TXT: the content of a small marker or date file (DATA.RR and the like) as one word,
// whatever blanks and line ends an editor left in it.
#pragma once

#include <string>
#include <string_view>

#include "platform/fs/path_resolver.h"

namespace vq5::state {

// The whole file with every blank, carriage return, line feed and form feed removed; "" when
// the file does not exist or cannot be read.
std::string CZYT_TXT(const fs::PathResolver& paths, std::string_view file);

}  // namespace vq5::state
