/*
 * Fills session variables from a fixed table of key names and numeric codes. SLOWNIK turns each
 * table entry into a number variable named after its key, so procedures can compare the last key
 * with ESC, F1 and the other keys by name instead of by number.
 */
#include "state/key_codes.h"

namespace vq5::state {

const std::vector<KeyCode>& key_code_variables() {
    // clang-format off
    static const std::vector<KeyCode> kKeys = {
        {"ESC", 27},     {"HOME", 1},
        {"F1", 28},      {"_END", 6},
        {"F2", -1},      {"PGUP", 18},
        {"F3", -2},      {"PGDN", 3},
        {"F4", -3},      {"CTRL_KK_L", 26},  // Ctrl+Left
        {"F5", -4},      {"CTRL_KK_P", 2},   // Ctrl+Right
        {"F6", -5},      {"CTRL_HOME", 29},
        {"F7", -6},      {"CTRL_END", 23},
        {"F8", -7},      {"CTRL_PGUP", 31},
        {"F9", -8},      {"CTRL_PGDN", 30},
        {"F10", -9},     {"INS", 22},
        {"ALT_F9", -38}, {"DEL", 7},
        {"KK_L", 19},    {"ENTER", 13},      // Left
        {"KK_P", 4},     {"KK_G", 5},        // Right, Up
        {"KK_D", 24},                        // Down
    };
    // clang-format on
    return kKeys;
}

bool SLOWNIK(Session& session) {
    for (const KeyCode& key : key_code_variables()) {
        session.vars().set(key.name, Value::number(key.code));
    }
    // The result never changes. register_procedures wraps it as a logical value for callers of the
    // procedure.
    return true;
}

}  // namespace vq5::state
