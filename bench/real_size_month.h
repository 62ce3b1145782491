// The month of a real shop's size (100,000 goods in three warehouses, a million document lines
// of the recomputation's mix) that the maintenance and posting benchmarks work on, written by
// the demo generator.
#pragma once

#include <cstdio>
#include <string>

#include "bench_support.h"
#include "cli/demo/demo_generator.h"

namespace vq5::bench {

inline demo::DemoSummary write_real_size_month(const char* program, const std::string& dir,
                                               JulianDay date) {
    demo::DemoOptions options;
    options.dir = dir;
    options.date = date;
    options.real_size = true;
    demo::DemoSummary summary;
    std::string error;
    std::printf("writing a month of real size to %s\n", dir.c_str());
    if (!demo::write_demo_directory(options, summary, error)) die(program, error);
    return summary;
}

}  // namespace vq5::bench
