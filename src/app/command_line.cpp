/*
 * Reads vq5_tel's arguments into a CommandLine. A leading --unattended is removed first. The next
 * argument is then checked for --help or -h, --version, or any other "--" option, and at most two
 * arguments are kept as the run's args. read_command_line only records what was asked; it prints
 * nothing and does not exit. kTelHelp holds the text that --help prints.
 */
#include "app/command_line.h"

#include <algorithm>

namespace vq5::app {

// The adjacent literals join at compile time into one NUL-terminated array.
const char kTelHelp[] =
    "Usage: vq5_tel [--unattended] [TASK [ARGUMENT]]\n"
    "\n"
    "The station program of the warehouse system. Run it in the data directory (the folder\n"
    "with firma.dbf): it signs the station on, opens the shared tables or maintains them,\n"
    "runs one task and signs off. The terminal must be at least 80 x 25, with a UTF-8 locale.\n"
    "\n"
    "Without arguments the task is chosen by the marker files found in the data directory\n"
    "(a delivered table or an empty file naming the job); with none, the egg sales/purchase\n"
    "report. The first argument also sets how the station signs on:\n"
    "  3            the maintenance run: tables in their current layouts, every index anew\n"
    "  888, CD...   the other maintenance levels of the sign-on\n"
    "  MM.YY        work in that month's period\n"
    "  NAME         the task of that name, when no marker file chose one\n"
    "  TYPE TYPE    two arguments: the document transfer between the two document types\n"
    "\n"
    "--unattended runs without a terminal (from cron or a systemd timer), typically with 3:\n"
    "every question is answered N, no message waits, no task runs after the maintenance\n"
    "run, and each message goes to standard error as a dated line. It exits 2 without\n"
    "changing anything when other stations are signed on.\n"
    "\n"
    "Environment:\n"
    "  VQ5_LOCAL        the station's own disk (C:\\ of the shop's paths); default\n"
    "                   ~/.local/state/vq5\n"
    "  VQ5_LPT1 ...     the device, file or CUPS queue behind a printer port (default\n"
    "                   /dev/usb/lp0 when present, else /dev/lp0, and so on)\n"
    "  COMPUTERNAME     the computer's name, else the host name\n"
    "\n"
    "Files: the run writes the shared tables and indexes of the data directory, bledy.txt\n"
    "there for faults it met in the data, and vq5_tel.log in the station's own folder for\n"
    "run-time errors.\n"
    "\n"
    "Exit status: 0 an orderly end, 1 a run-time error (written to vq5_tel.log), 2 the run\n"
    "could not start (not a data directory, terminal too small, unknown task, usage error),\n"
    "3 ended by SIGHUP or SIGTERM after the sign-off.\n"
    "--version prints the version. See also vq5_tel(1), vq5_dbf(1).\n";

CommandLine read_command_line(int argc, char** argv) {
    CommandLine line;
    // argv[0], the program's own path, is left out.
    std::vector<std::string> all(argv + 1, argv + argc);
    // --unattended counts only in the first position. In "3 --unattended", it stays as a plain
    // second argument.
    if (!all.empty() && all[0] == "--unattended") {
        line.unattended = true;
        all.erase(all.begin());
    }
    // Options are looked for only in the first remaining argument, so a later "--help" is just an
    // argument. A single-dash word other than -h also passes through as an argument.
    if (!all.empty() && (all[0] == "--help" || all[0] == "-h")) {
        line.ask = CommandLine::Ask::help;
    } else if (!all.empty() && all[0] == "--version") {
        line.ask = CommandLine::Ask::version;
    } else if (!all.empty() && all[0].starts_with("--")) {
        line.ask = CommandLine::Ask::wrong;
        // args are still filled below even for help, version and wrong.
        line.error = "unknown option " + all[0];
    }
    // The system reads its first two arguments and passes over any further ones.
    line.args.assign(all.begin(), all.begin() + std::min<std::size_t>(all.size(), 2));
    return line;
}

}  // namespace vq5::app
