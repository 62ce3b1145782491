// The command line of vq5_dbf: which command runs, and the program's own help.
#include <map>

#include "cli/dbf/commands.h"
#include "platform/runtime/version.h"

namespace vq5::dbf_tool {

namespace {

// Goes to io.out when help is asked for, and to io.err with exit 2 when no command is given.
const char kHelp[] =
    "Usage: vq5_dbf COMMAND [ARGUMENTS]\n"
    "\n"
    "Looks after the data directory of the warehouse system: its tables (.dbf with .dbt\n"
    "memo files) and indexes (.ntx), shared by the stations.\n"
    "\n"
    "Commands:\n"
    "  check [PATH...]                      find damaged tables and indexes\n"
    "  info FILE                            header, fields, key and tree of a file\n"
    "  dump TABLE [--index FILE] [...]      the records as CSV or TSV\n"
    "  seek TABLE INDEX KEY...              where a seek of each key lands\n"
    "  reindex TABLE INDEX 'KEY' [--unique] build an index anew (table held exclusively)\n"
    "\n"
    "'vq5_dbf COMMAND --help' tells more about a command; --version prints the version.\n"
    "Exit status: 0 fine, 1 damage found or the command failed, 2 usage error.\n";

using Command = int (*)(const std::vector<std::string>&, ToolIo&);

}  // namespace

int run_tool(const std::vector<std::string>& args, ToolIo& io) {
    // Command names must match exactly; there are no abbreviations.
    static const std::map<std::string, Command> kCommands = {
        {"check", run_check}, {"info", run_info},       {"dump", run_dump},
        {"seek", run_seek},   {"reindex", run_reindex},
    };
    if (args.empty()) {
        io.err << kHelp;
        return kExitUsage;
    }
    const std::string& name = args[0];
    // "help seek" runs seek with just --help, printing that command's own help. "help" followed by
    // an unknown name prints this general help instead.
    if (name == "--help" || name == "-h" || name == "help") {
        if (name == "help" && args.size() > 1 && kCommands.count(args[1]) != 0)
            return kCommands.at(args[1])({"--help"}, io);
        io.out << kHelp;
        return kExitOk;
    }
    if (name == "--version") {
        io.out << "vq5_dbf " << kVersion << "\n";
        return kExitOk;
    }
    auto it = kCommands.find(name);
    if (it == kCommands.end()) {
        io.err << "vq5_dbf: unknown command " << name << "\nTry 'vq5_dbf --help'.\n";
        return kExitUsage;
    }
    // The command name is dropped, so each command sees only its own arguments.
    return it->second(std::vector<std::string>(args.begin() + 1, args.end()), io);
}

}  // namespace vq5::dbf_tool
