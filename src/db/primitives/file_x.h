// The existence test for marker files and tables, which people name with blanks and in any
// letter case ("a b.txt" for ab.txt).
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// True when a file (not a folder) exists under the name with its blanks removed, in upper or
// in lower case, or under the name as given in upper case. Every name is also found in any
// other letter case, as on the stations' own file system.
bool FILE_X(Session& s, std::string_view name);

}  // namespace vq5::db
