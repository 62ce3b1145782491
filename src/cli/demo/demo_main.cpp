#include "cli/demo/demo_main.h"

#include <iostream>
#include <string>
#include <vector>

#include "cli/demo/demo_for_task.h"
#include "cli/demo/demo_generator.h"
#include "cli/demo/demo_old_layouts.h"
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
        for (const DemoTask& task : demo_tasks()) {
            std::cerr << "  --for " << task.name << ": " << task.what << "\n";
        }
        return 2;
    }
    DemoSummary summary;
    if (!write_demo_directory(*options, summary, error) ||
        (options->old_layouts && !write_old_layouts(options->dir, options->date, error)) ||
        (!options->for_task.empty() &&
         !write_for_task(options->dir, options->date, options->for_task, error))) {
        std::cerr << "vq5_demo: " << error << "\n";
        return 1;
    }
    std::cout << "Demo data directory " << options->dir << ": month " << summary.month << ", "
              << summary.items << " items, " << summary.documents << " documents, " << summary.lines
              << " document lines; " << summary.archive_months << " months before it with "
              << summary.archive_documents << " egg documents\n";
    return 0;
}

}  // namespace vq5::demo
