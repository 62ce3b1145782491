// Bytes of a record or key as a report line shows them: printable ASCII as it is, anything
// else (code page 852 letters, control bytes, NULs of a damaged block) as \xNN, the way the
// engine's index checker writes keys, so one report reads alike throughout.
#pragma once

#include <string>
#include <string_view>

namespace vq5::dbf_tool {

std::string shown_bytes(std::string_view bytes);

// The bytes in double quotes.
std::string quoted_bytes(std::string_view bytes);

}  // namespace vq5::dbf_tool
