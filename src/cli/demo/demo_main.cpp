#include "cli/demo/demo_main.h"

#include <iostream>
#include <string>
#include <vector>

#include "cli/demo/demo_generator.h"
#include "cli/demo/demo_old_layouts.h"
#include "cli/demo/demo_task_inputs.h"
#include "platform/runtime/clock.h"

namespace vq5::demo {

int demo_main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    const auto options = parse_demo_args(args, SystemClock().today(), error);
    if (!options) {
        std::cerr << "vq5_demo: " << error << "\n"
                  << "usage: vq5_demo DIR [--date YYYY-MM-DD] [--seed N] [--size demo|real] "
                     "[--old-layouts] [--for NAME]\n";
        return 2;
    }
    DemoSummary summary;
    if (!write_demo_directory(*options, summary, error) ||
        (options->old_layouts && !write_old_layouts(options->dir, options->date, error)) ||
        (!options->for_task.empty() &&
         !write_task_inputs(options->dir, options->date, options->for_task, error))) {
        std::cerr << "vq5_demo: " << error << "\n";
        return 1;
    }
    std::cout << "Demo data directory " << options->dir << ": month " << summary.month << ", "
              << summary.items << " items, " << summary.documents << " documents, " << summary.lines
              << " document lines; " << summary.archive_months << " months before it with "
              << summary.archive_documents << " egg documents\n";
    if (!options->for_task.empty()) {
        std::cout << "Laid out for " << options->for_task
                  << ": start vq5_tel there (or a link to it lying there) to run it\n";
    }
    return 0;
}

}  // namespace vq5::demo
