/*
 * Runs the vq5_demo command. A lone --help or --version is answered at once; otherwise the options
 * are parsed against today's date, the demo directory is written, its tables are optionally aged,
 * a task's inputs are optionally laid out, and a one-line summary is printed. The three writing
 * steps run in that order and stop at the first failure, which goes to stderr with exit 1. A parse
 * error exits 2 with the usage text, which gives the exit statuses the help text lists.
 */
#include "cli/demo/demo_main.h"

#include <iostream>
#include <string>
#include <vector>

#include "cli/demo/demo_for_task.h"
#include "cli/demo/demo_generator.h"
#include "cli/demo/demo_old_layouts.h"
#include "cli/demo/demo_task_inputs.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/version.h"

namespace vq5::demo {

namespace {

// Printed both for --help and after every parse error, so a wrong command line always shows the
// accepted options.
const char kUsage[] =
    "usage: vq5_demo DIR [--date YYYY-MM-DD] [--seed N] [--size demo|real] [--lines N]\n"
    "                    [--old-layouts] [--for NAME]\n";

const char kHelp[] =
    "\n"
    "Writes a demo data directory of the warehouse system into DIR (created when missing):\n"
    "the company record, the current month's folder with items, partners and documents,\n"
    "and egg documents of the months before it, so that vq5_tel can be tried in it.\n"
    "\n"
    "  --date YYYY-MM-DD  the day the directory is made for (default: today)\n"
    "  --seed N           another set of made-up records (default: 1)\n"
    "  --size demo|real   a small month (default) or one of a real shop's size: 100,000\n"
    "                     goods in three warehouses and a million document lines of\n"
    "                     every kind the stock-card recomputation posts\n"
    "  --lines N          a month of N document lines of that mix (a few thousand for\n"
    "                     trying the recomputation)\n"
    "  --old-layouts      tables in the layouts a long-unmaintained installation has,\n"
    "                     for trying the maintenance run (vq5_tel 3)\n"
    "  --for NAME         what the task NAME needs to run: its delivered table or marker\n"
    "                     file and the site switches it reads (README lists the names)\n"
    "\n"
    "Exit status: 0 written, 1 the directory could not be written, 2 usage error.\n";

}  // namespace

int demo_main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // --help and --version count only as the sole argument; next to a directory they reach
    // parse_demo_args, which rejects them as unknown options.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << kUsage << kHelp;
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::cout << "vq5_demo " << kVersion << "\n";
        return 0;
    }
    std::string error;
    // Today's date is the default for --date, so a run without it writes the month folder of the
    // current day.
    const auto options = parse_demo_args(args, SystemClock().today(), error);
    if (!options) {
        std::cerr << "vq5_demo: " << error << "\n" << kUsage;
        return 2;
    }
    DemoSummary summary;
    // The order matters: the old layouts and the task inputs work on the directory
    // write_demo_directory has just written, so neither runs if that failed. A --for name that
    // demo_task_name knows goes to write_task_inputs, any other to write_for_task.
    if (!write_demo_directory(*options, summary, error) ||
        (options->old_layouts && !write_old_layouts(options->dir, options->date, error)) ||
        (!options->for_task.empty() &&
         !(demo_task_name(options->for_task)
               ? write_task_inputs(options->dir, options->date, options->for_task, error)
               : write_for_task(options->dir, options->date, options->for_task, error)))) {
        std::cerr << "vq5_demo: " << error << "\n";
        return 1;
    }
    // The parenthesis appears only when flawed_lines is nonzero: with 4 it reads "... document
    // lines (4 of them for the recomputation to delete); ...".
    std::cout << "Demo data directory " << options->dir << ": month " << summary.month << ", "
              << summary.items << " items, " << summary.documents << " documents, " << summary.lines
              << " document lines"
              << (summary.flawed_lines ? " (" + std::to_string(summary.flawed_lines) +
                                             " of them for the recomputation to delete)"
                                       : std::string())
              << "; " << summary.archive_months << " months before it with "
              << summary.archive_documents << " egg documents\n";
    if (!options->for_task.empty()) {
        std::cout << "Laid out for " << options->for_task
                  << ": start vq5_tel there (or a link to it lying there) to run it\n";
    }
    return 0;
}

}  // namespace vq5::demo
