// Names of the cases of a parameterised suite, made from the words that say what each case
// shows, so that a failing case names itself ("Cases/LineTriggers.Rebuild/first_argument_3")
// instead of a number.
#pragma once

#include <string>
#include <string_view>

#include <gtest/gtest.h>

namespace vq5::testing {

// Letters and digits kept, every run of anything else one '_' ("KOD13.TXT" -> "KOD13_TXT").
inline std::string case_name(std::string_view what) {
    std::string name;
    for (const char c : what) {
        const bool word =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (word) {
            name += c;
        } else if (!name.empty() && name.back() != '_') {
            name += '_';
        }
    }
    while (!name.empty() && name.back() == '_') name.pop_back();
    return name.empty() ? "none" : name;
}

// For cases that carry their description in `what`.
struct NamedByWhat {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const {
        return case_name(info.param.what);
    }
};

}  // namespace vq5::testing
