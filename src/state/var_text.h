// Reading a variable as text where a value of any kind may turn up (a setting that another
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

}  // namespace vq5::state
