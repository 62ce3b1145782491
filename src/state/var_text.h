// Reading a variable as text (or number) where a value of any kind may turn up (a setting that another
// program stored as a number, a variable not created yet): such a value reads as "".
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/vars.h"

namespace vq5::state {

inline std::string text_of(const Vars& vars, std::string_view name) {
    if (!vars.exists(name)) return {};
    const Value& value = vars.get(name);
    return value.is_text() ? value.as_text() : std::string();
}

// A number the same way: anything else reads as 0.
inline double number_of(const Vars& vars, std::string_view name) {
    if (!vars.exists(name)) return 0;
    const Value& value = vars.get(name);
    return value.is_number() ? value.as_number() : 0;
}

}  // namespace vq5::state
