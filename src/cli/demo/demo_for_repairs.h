// What the repair tasks need in a demo directory, laid out as an installation that asks for
// them has it: their marker files and records for them to put right.
#pragma once

#include <string>
#include <vector>

#include "cli/demo/demo_for_task.h"
#include "platform/runtime/date.h"

namespace vq5::demo {

const std::vector<DemoTask>& demo_repair_tasks();

// Lays out repair task `name` (any letter case); false with `error` for a name it does not
// know or a table it could not write.
bool write_for_repair(const std::string& dir, JulianDay date, const std::string& name,
                      std::string& error);

}  // namespace vq5::demo
