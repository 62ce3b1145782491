// vq5_dbf reindex: builds an index file anew from its table, with the table held
// exclusively so no station changes a record meanwhile. The new file is written beside
// the old one and takes its name only when it is complete and checked.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/dbf/commands.h"
#include "cli/dbf/progress.h"
#include "cli/dbf/usage.h"
#include "platform/fs/shared_file.h"
#include "platform/table/index_build.h"
#include "platform/table/ntx_checker.h"
#include "platform/table/ntx_journal_format.h"
#include "platform/table/table.h"
#include "platform/table/table_record_source.h"

namespace vq5::dbf_tool {

namespace {

const char kHelp[] =
    "Usage: vq5_dbf reindex TABLE INDEX 'KEY EXPRESSION' [--unique]\n"
    "\n"
    "Builds INDEX anew from every record of TABLE (records marked deleted too) under the key\n"
    "expression, e.g. 'mag+indeks' or 'DTOS(data)+rd+nrd'. With --unique only the first\n"
    "record of each key is indexed.\n"
    "\n"
    "The table is opened exclusively: while any station has it open the command is refused\n"
    "and nothing is changed. The new index is written beside the old one, checked, and then\n"
    "renamed into its place, so a reader sees either the old file or the new one.\n";

int fail(ToolIo& io, const std::string& what) {
    io.err << "vq5_dbf reindex: " << what << '\n';
    return kExitFailed;
}

std::string folder_of(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Flushes a file (or a folder, for the rename in it) to the disk.
bool sync_path(const std::string& path, int flags) {
    const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// The new file gets the old one's permission bits (and owner, when we may set it), so the
// stations can go on opening it as before.
void copy_mode(const std::string& from, const std::string& to) {
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) return;
    ::chmod(to.c_str(), st.st_mode & 07777);
    if (::geteuid() == 0 && ::chown(to.c_str(), st.st_uid, st.st_gid) != 0) {
        // Keeping root's ownership still leaves the file readable by the permission bits.
    }
}

}  // namespace

int run_reindex(const std::vector<std::string>& args, ToolIo& io) {
    ParsedArguments parsed = parse_arguments(args, {{"unique"}});
    if (!parsed.error.empty()) return usage_error(io, "reindex", parsed.error);
    const Arguments& a = parsed.arguments;
    if (a.help) return show_help(io, kHelp);
    if (a.plain.size() != 3)
        return usage_error(io, "reindex", "give TABLE, INDEX and the KEY EXPRESSION");
    const std::string& table_path = a.plain[0];
    const std::string& index_path = a.plain[1];
    const std::string& expression = a.plain[2];
    const bool unique = a.has("unique");

    auto opened = table::Table::open(table_path, fs::ShareMode::exclusive);
    if (!opened.ok()) {
        if (opened.error().kind == table::Fault::in_use) {
            return fail(io, table_path +
                                " is open at a station (or in another program): reindex refused, "
                                "nothing was changed");
        }
        return fail(io, opened.error().message());
    }
    table::Table& t = *opened.value();

    // The old index stays held until the new one has its name: nobody opens it meanwhile.
    std::optional<fs::SharedFile> old_index;
    struct stat st {};
    const bool had_index = ::stat(index_path.c_str(), &st) == 0;
    if (had_index) {
        fs::Result<fs::SharedFile> held =
            fs::SharedFile::open(index_path, fs::ShareMode::exclusive, fs::Access::read_write);
        if (!held.ok()) {
            if (held.error().kind == fs::ErrorKind::in_use) {
                return fail(io, index_path +
                                    " is open at a station: reindex refused, nothing "
                                    "was changed");
            }
            return fail(io, held.error().message);
        }
        old_index.emplace(std::move(held.value()));
    }

    const table::TableRecordSource source(t);
    const table::KeyExprResult key = table::KeyExpr::compile(expression, source);
    if (!key.ok()) return fail(io, key.error().message());

    const std::uint32_t count = t.known_count();
    const std::string temp = index_path + ".new";
    Progress progress(io.err, io.progress);
    const table::RecordAt record_at = [&](std::uint32_t r) -> const table::RecordSource* {
        progress.show(index_path, r, count);
        if (!t.go_to(r, table::Fetch::read_ahead).ok() || t.at_end()) return nullptr;
        return &source;
    };
    auto give_up = [&](const std::string& what) {
        ::unlink(temp.c_str());
        return fail(io, what + "; the old index is unchanged");
    };
    if (table::Status s = table::build_index(temp, key.value(), unique, count, record_at); !s) {
        progress.clear();
        return give_up(s.error().message());
    }
    progress.clear();
    const table::NtxCheckReport check = table::check_ntx(temp);
    if (!check.ok()) return give_up("the new index fails its check: " + check.faults.front());
    if (!sync_path(temp, O_RDONLY)) return give_up(temp + ": cannot flush to the disk");
    if (had_index) copy_mode(index_path, temp);
    if (::rename(temp.c_str(), index_path.c_str()) != 0) {
        return give_up("cannot rename " + temp + " to " + index_path + ": " + std::strerror(errno));
    }
    // A journal left beside the old file speaks of its pages, not of the new file's.
    ::unlink(table::ntx_journal_path(index_path).c_str());
    sync_path(folder_of(index_path), O_RDONLY | O_DIRECTORY);
    old_index.reset();
    io.out << index_path << ": " << check.items << (check.items == 1 ? " key" : " keys") << " of "
           << count << (count == 1 ? " record" : " records") << ", key " << expression << " ("
           << key.value().key_size() << " bytes" << (unique ? ", unique" : "") << ")\n";
    if (table::Status s = t.close(); !s) return fail(io, s.error().message());
    return kExitOk;
}

}  // namespace vq5::dbf_tool
