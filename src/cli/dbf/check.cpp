// vq5_dbf check: every table and index of a data directory, read shared and never written,
// so it runs while the stations work.
#include <sys/stat.h>

#include <set>

#include "cli/dbf/check_report.h"
#include "cli/dbf/commands.h"
#include "cli/dbf/data_files.h"
#include "cli/dbf/folder_check.h"
#include "cli/dbf/usage.h"
#include "platform/runtime/text.h"

namespace vq5::dbf_tool {

namespace {

const char kHelp[] =
    "Usage: vq5_dbf check [PATH...]\n"
    "\n"
    "Checks every table (.dbf with its .dbt) and index (.ntx) of the folders given, and of\n"
    "every folder below them. A table given is checked with its indexes, an index given\n"
    "with its table.\n"
    "Without PATH, the working directory. Files are opened shared and only read, so the\n"
    "check may run while stations work.\n"
    "\n"
    "Tables: header and field descriptors, the record count against the file size, every\n"
    "field readable as its type, memo pointers inside the memo file.\n"
    "Indexes: the page tree, keys in order, the header, and every record of the table\n"
    "exactly once under the key its record gives. An index belongs to the table of its\n"
    "folder whose name it begins with (the longest one), else to the one table that has\n"
    "every field its key names.\n"
    "\n"
    "Each fault names the file, the offset or record, and what is wrong; the last line sums\n"
    "up. Exit status: 0 no faults, 1 faults found or files that could not be checked,\n"
    "2 usage error.\n";

// A table or index given by itself (a memo file stands for its table): its folder is
// listed, and the entry that is the same file is the one checked.
void check_file(const std::string& path, CheckReport& report, Progress& progress) {
    // The folder is the part before the last slash, and a bare name means the working directory.
    // "/a.dbf" gives an empty folder, which is turned into "/" below.
    const std::size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash);
    std::vector<std::string> errors;
    const FolderFiles files = list_data_folder(folder.empty() ? "/" : folder, errors);
    for (const std::string& e : errors) report.not_checked(path, e);
    std::string wanted = path;
    // A memo file stands for the table of its folder whose stem matches, with both stems compared
    // through upper_az. If several match, the last in name order wins. If none matches, `wanted`
    // stays the memo path, and nothing in the listing matches it below.
    if (kind_of_file(path) == FileKind::memo) {
        for (const std::string& t : files.tables)
            if (upper_az(stem_of(t)) == upper_az(stem_of(path))) wanted = t;
    }
    // Files are matched by device and inode instead of by path text. That way "./A.DBF", a link,
    // or another spelling of the same file still finds its entry in the listing.
    struct stat want {};
    std::set<std::string> only;
    if (::stat(wanted.c_str(), &want) == 0) {
        for (const auto* list : {&files.tables, &files.indexes}) {
            for (const std::string& p : *list) {
                struct stat st {};
                if (::stat(p.c_str(), &st) == 0 && st.st_dev == want.st_dev &&
                    st.st_ino == want.st_ino)
                    only.insert(p);
            }
        }
    }
    // This happens when `wanted` cannot be stat'ed or is no table or index of its folder, for
    // example a text file or a memo without its table.
    if (only.empty()) {
        report.not_checked(path, "neither a table nor an index");
        return;
    }
    // `only` limits the check to the one entry. The whole listing goes along so that, as the help
    // text says, a table is checked with its indexes and an index with its table.
    check_folder(files, &only, report, progress);
}

}  // namespace

int run_check(const std::vector<std::string>& args, ToolIo& io) {
    ParsedArguments parsed = parse_arguments(args, {});
    if (!parsed.error.empty()) return usage_error(io, "check", parsed.error);
    if (parsed.arguments.help) return show_help(io, kHelp);
    std::vector<std::string> paths = parsed.arguments.plain;
    // Without a PATH, the working directory is checked.
    if (paths.empty()) paths.push_back(".");

    Progress progress(io.err, io.progress);
    CheckReport report(io.out, progress);
    for (const std::string& path : paths) {
        struct stat st {};
        // A path that cannot be stat'ed counts as not checked, which makes the exit status 1, but
        // the other paths still run.
        if (::stat(path.c_str(), &st) != 0) {
            report.not_checked(path, "no such file or folder");
            continue;
        }
        if (S_ISDIR(st.st_mode)) {
            FolderWalk walk = walk_folders(path);
            for (const std::string& e : walk.errors) report.not_checked(path, e);
            for (const FolderFiles& folder : walk.folders)
                check_folder(folder, nullptr, report, progress);
            continue;
        }
        check_file(path, report, progress);
    }
    report.summary();
    // Only faults and unchecked files fail the run; notes alone still give exit 0.
    return report.clean() ? kExitOk : kExitFailed;
}

}  // namespace vq5::dbf_tool
