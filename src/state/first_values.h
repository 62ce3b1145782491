// The program-wide variables every procedure shares, created once at start-up with their first
// values: the J_ settings before the settings store is loaded, and the run state.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/runtime/value.h"
#include "platform/session/session.h"

namespace vq5::state {

struct FirstValue {
    std::string name;
    Value value;  // nil: created without a value
};

// The settings (J_) with the values a new installation starts from.
std::vector<FirstValue> settings_first_values();

// The run state that is not kept in the settings store. `today` is the date of the run.
std::vector<FirstValue> run_state_first_values(JulianDay today);

// The date M_DATA_RR holds when DATA.RR gives none: 01.01.2001.
JulianDay default_reference_date();

// Creates (or sets back) every public variable with its first value: the settings, the run
// state, and L_EXE, the upper-cased full path of the running program with ".EXE" as the
// dispatcher tests it ("" when the system cannot tell). WWW starts empty: the program entry
// puts the first argument there.
void create_public_variables(Session& session);

}  // namespace vq5::state
