// Names the system calls that this program does not hold, in three kinds: site hooks that
// were never part of it, tasks and procedures of the system this build does not contain, and
// anything else (a mistyped first argument). None of them may crash a station or leave its
// slot taken.
#pragma once

#include <string_view>
#include <vector>

#include "platform/runtime/procedures.h"

namespace vq5::app {

enum class MissingKind { site_hook, not_in_build, unknown };

MissingKind missing_kind(std::string_view name);

// Every name of the first two kinds, upper case. None of them may be one the registry holds:
// a name that is built leaves this table.
std::vector<std::string_view> names_not_held();

// The registry's answer for a name it does not hold, called from inside a run: a site hook
// shows a notice for about a second and answers true; a procedure of the system not in this
// build shows a message for about three seconds and answers false, so its caller takes its
// failure path; anything else shows a message and ends the run (sign-off, exit code 2).
Value answer_missing(Session& session, std::string_view name, Args& args);

// A task chosen by dispatch that the registry does not hold: the message, then the run ends
// with sign-off and exit code 2.
[[noreturn]] void missing_task(Session& session, std::string_view name);

// A first argument that names no task (a helper procedure, a site hook, a typing error):
// "Nie ma zadania <name>", then the run ends with sign-off and exit code 2.
[[noreturn]] void not_a_task(Session& session, std::string_view name);

}  // namespace vq5::app
