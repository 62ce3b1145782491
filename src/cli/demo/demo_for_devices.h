// What the device, form and counter jobs need in a demo directory, laid out as an installation
// that uses them has it: their marker files and side tables in the shape the next maintenance
// run (vq5_tel 3) or start-up puts right.
#pragma once

#include <string>
#include <vector>

#include "cli/demo/demo_for_task.h"
#include "platform/runtime/date.h"

namespace vq5::demo {

const std::vector<DemoTask>& demo_device_tasks();

// Lays out device job `name` (any letter case); false with `error` for a name it does not know
// or a file it could not write.
bool write_for_device(const std::string& dir, JulianDay date, const std::string& name,
                      std::string& error);

}  // namespace vq5::demo
