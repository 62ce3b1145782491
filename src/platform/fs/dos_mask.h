// File-name masks as DOS reads them ("*.dbf", "d??.txt", "*.*"), for listing a folder.
#pragma once

#include <string_view>

namespace vq5::fs {

// True when name matches mask: '*' stands for any run of characters, '?' for exactly one, and
// ASCII letters match in either case. As in DOS, a mask ending in ".*" also matches names
// without that dot ("*.*" matches every name, "wyd*.*" matches "wydruk"), and a mask ending in
// a lone "." matches only names without an extension ("*." matches "readme", not "as.dbf").
bool dos_mask_matches(std::string_view mask, std::string_view name);

}  // namespace vq5::fs
