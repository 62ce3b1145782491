// What a task needs to run in a demo directory, laid out as an installation that uses it has
// it: its marker files, the site switches it needs and the data it works on.
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/date.h"

namespace vq5::demo {

// The names --for knows, each with one line on what a station then does.
struct DemoTask {
    const char* name;
    const char* what;
};
const std::vector<DemoTask>& demo_tasks();

// Lays out task `name` (any letter case) in the demo directory `dir` written for `date`.
// False with `error` for a name it does not know or a table it could not write.
bool write_for_task(const std::string& dir, JulianDay date, const std::string& name,
                    std::string& error);

}  // namespace vq5::demo
