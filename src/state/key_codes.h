// The key-code variables: the console's codes of the keys the procedures compare the last key
// with (ESC, F1 to F10, the arrows and the editing keys), created by SLOWNIK.
#pragma once

#include <string_view>
#include <vector>

#include "platform/session/session.h"

namespace vq5::state {

struct KeyCode {
    std::string_view name;
    int code;
};

// Every key-code variable with its code.
const std::vector<KeyCode>& key_code_variables();

// Creates the key-code variables; always true.
bool SLOWNIK(Session& session);

}  // namespace vq5::state
