// Where the printing layer reads its environment variables (VQ5_LPT1 and the like): the
// process environment in the program, a table in the tests of the name rules.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace vq5::print {

// The value of a variable; nullopt when it is not set or set to the empty text.
using Environment = std::function<std::optional<std::string>(std::string_view name)>;

// The process environment, read at each look-up (a test may change it between prints).
Environment process_environment();

}  // namespace vq5::print
