// Reading the arguments of a procedure called by name: a missing argument is nil, and a
// text asked of anything else is empty, as the system's procedures expect of optional
// arguments.
#pragma once

#include <cstddef>
#include <string>

#include "platform/runtime/procedures.h"

namespace vq5 {

inline const Value& arg(const Args& args, std::size_t i) {
    static const Value nil;
    return i < args.size() ? args[i] : nil;
}

inline std::string text_arg(const Args& args, std::size_t i) {
    const Value& v = arg(args, i);
    return v.is_text() ? v.as_text() : std::string();
}

}  // namespace vq5
