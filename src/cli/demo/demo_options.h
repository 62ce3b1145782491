// The command line of the demo generator: DIR [--date YYYY-MM-DD] [--seed N] [--size demo|real]
// [--lines N] [--old-layouts] [--for NAME].
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/date.h"

namespace vq5::demo {

struct DemoOptions {
    std::string dir;
    JulianDay date = 0;        // the day the data set is made for; its month is the current one
    std::uint32_t seed = 1;    // the same seed gives the same files
    bool real_size = false;    // 100,000 items and a million document lines (benchmarks)
    // A month of this many lines of the recomputation's document mix (0: the small demo month,
    // or a million with the real size).
    std::uint32_t lines = 0;
    bool old_layouts = false;  // tables as a long-unmaintained installation has them
    std::string for_task;      // the task whose files and switches are laid out as well
};

// The options, or nullopt with `error` set. Without --date the day is `today`.
std::optional<DemoOptions> parse_demo_args(const std::vector<std::string>& args, JulianDay today,
                                           std::string& error);

}  // namespace vq5::demo
