#include "platform/table/table_replace.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <system_error>

#include "platform/fs/ascii_case.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/shared_file.h"

namespace vq5::table {

namespace {

namespace stdfs = std::filesystem;

// The alias the new table has while it is written; no table of the system is called so.
constexpr std::string_view kFreshAlias = "_NEW";
constexpr std::string_view kMarkExtension = ".rpl";

std::string folder_of(const std::string& path) {
    const std::string folder = stdfs::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

bool exists(const std::string& path) {
    std::error_code ec;
    return stdfs::exists(path, ec);
}

void remove_quietly(const std::string& path) {
    std::error_code ec;
    stdfs::remove(path, ec);
}

// The mark that says the new pair beside `path` is complete: "dow$03.rpl" for "dow$03.dbf".
std::string mark_path(const std::string& fresh_path) {
    return stdfs::path(fresh_path).replace_extension(kMarkExtension).string();
}

TableError fs_fault(const fs::Error& e, const std::string& path) {
    const Fault kind = e.kind == fs::ErrorKind::in_use      ? Fault::in_use
                       : e.kind == fs::ErrorKind::not_found ? Fault::not_found
                                                            : Fault::io_error;
    return make_fault(kind, path, e.message);
}

// The mark: a first line "complete", then one line per file taken in (a name of the folder).
Status write_mark(const std::string& mark, const std::string& folder,
                  const std::vector<std::string>& taken_in) {
    {
        std::ofstream out(mark, std::ios::binary | std::ios::trunc);
        out << "complete\r\n";
        for (const std::string& name : taken_in) out << name << "\r\n";
        out.flush();
        if (!out) return make_fault(Fault::io_error, mark, "cannot write the mark file");
    }
    fs::Result<fs::SharedFile> written =
        fs::SharedFile::open(mark, fs::ShareMode::shared, fs::Access::read_only);
    if (!written || ::fsync(written.value().fd()) != 0) {
        return make_fault(Fault::io_error, mark, "cannot flush the mark file");
    }
    if (fs::Status s = fs::flush_folder(folder); !s) return fs_fault(s.error(), folder);
    return {};
}

// The files a mark names as taken in, with their folder.
std::vector<std::string> taken_in_by(const std::string& mark) {
    std::vector<std::string> names;
    std::ifstream in(mark, std::ios::binary);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (first || line.empty() || line.find('/') != std::string::npos) {
            first = false;
            continue;
        }
        names.push_back((stdfs::path(folder_of(mark)) / line).string());
    }
    return names;
}

// Removes the files taken in and then the mark, each removal on the disk before the next.
Status remove_taken_in(const std::string& mark, const std::string& folder) {
    for (const std::string& taken : taken_in_by(mark)) {
        std::error_code ec;
        stdfs::remove(taken, ec);
        if (ec) return make_fault(Fault::io_error, taken, ec.message());
    }
    if (fs::Status s = fs::flush_folder(folder); !s) return fs_fault(s.error(), folder);
    remove_quietly(mark);
    return {};
}

// The table the new one at `fresh` replaces: "dow$03.dbf" -> "dow.dbf"; nothing when the name
// is not one of ours.
std::optional<std::string> replaced_by(const std::string& fresh) {
    const stdfs::path p(fresh);
    const std::string stem = p.stem().string();
    const std::size_t dollar = stem.rfind('$');
    if (dollar == std::string::npos || dollar == 0 || stem.size() - dollar != 3)
        return std::nullopt;
    for (std::size_t i = dollar + 1; i < stem.size(); ++i) {
        if (stem[i] < '0' || stem[i] > '9') return std::nullopt;
    }
    return (p.parent_path() / (stem.substr(0, dollar) + p.extension().string())).string();
}

// Writes and flushes the new table; the work area is empty afterwards.
Status write_fresh(WorkAreas& areas, const Replacement& r, const std::string& fresh,
                   const ReplacementFill& fill, const Clock* clock) {
    if (Status s = create_table(fresh, r.fields, clock); !s) return s;
    areas.select(r.work_area);
    OpenOptions options;
    options.clock = clock;
    if (Status s = areas.use(fresh, kFreshAlias, fs::ShareMode::exclusive, options); !s) return s;
    Area& area = areas.current();
    Result<std::uint64_t> meant = fill(area);
    if (!meant) {
        (void)areas.close(r.work_area);  // the fill's failure is the one to tell
        return meant.error();
    }
    Result<std::uint32_t> count = area.table().record_count();
    Status flushed = count ? area.table().flush_to_disk() : Status(count.error());
    Status closed = areas.close(r.work_area);
    if (!flushed) return flushed;
    if (!closed) return closed;
    if (count.value() != meant.value()) {
        return make_fault(
            Fault::io_error, fresh,
            std::to_string(count.value()) + " records written of " + std::to_string(meant.value()));
    }
    return {};
}

}  // namespace

std::string replacement_path(const std::string& path, std::string_view own_mark) {
    const stdfs::path p(path);
    return (p.parent_path() /
            (p.stem().string() + "$" + std::string(own_mark) + p.extension().string()))
        .string();
}

Status replace_table(WorkAreas& areas, const Replacement& r, const ReplacementFill& fill,
                     const Clock* clock) {
    const std::string fresh = replacement_path(r.path, r.own_mark);
    const std::string fresh_memo = memo_path_for(fresh);
    const std::string folder = folder_of(r.path);
    if (exists(fresh) || exists(fresh_memo) || exists(mark_path(fresh))) {
        return make_fault(Fault::in_use, fresh, "left by an earlier replacement");
    }
    auto remove_fresh = [&] {
        remove_quietly(fresh);
        remove_quietly(fresh_memo);
        remove_quietly(mark_path(fresh));
    };
    const int caller_area = areas.current_number();
    Status written = write_fresh(areas, r, fresh, fill, clock);
    areas.select(caller_area);
    if (!written) {
        remove_fresh();
        return written;
    }
    if (fs::Status s = fs::flush_folder(folder); !s) {
        remove_fresh();
        return fs_fault(s.error(), folder);
    }

    std::vector<std::pair<std::string, std::string>> moves;
    const bool memo = exists(fresh_memo);
    const bool marked = memo || !r.taken_in.empty();
    if (marked) {
        if (Status s = write_mark(mark_path(fresh), folder, r.taken_in); !s) {
            remove_fresh();
            return s;
        }
    }
    if (memo) moves.emplace_back(fresh_memo, memo_path_for(r.path));
    moves.emplace_back(fresh, r.path);
    if (r.old_area != 0 && areas.area(r.old_area).in_use()) {
        // Whatever the old table still had pending belongs to the old table, which the new one
        // was filled from already.
        (void)areas.close(r.old_area);
    }
    if (fs::Status s = fs::rename_over_at(moves); !s) {
        // Nothing moved when a file was held elsewhere; a rename the system refused after the
        // first leaves the mark, and the next maintenance run finishes the pair.
        if (s.error().kind == fs::ErrorKind::in_use) remove_fresh();
        return fs_fault(s.error(), r.path);
    }
    if (fs::Status s = fs::flush_folder(folder); !s) return fs_fault(s.error(), folder);
    if (marked) return remove_taken_in(mark_path(fresh), folder);
    return {};
}

Status replace_tables(WorkAreas& areas, const std::vector<Replacement>& replacements,
                      const std::vector<ReplacementFill>& fills, const Clock* clock) {
    if (replacements.size() != fills.size()) {
        return make_fault(Fault::io_error, replacements.empty() ? "" : replacements.front().path,
                          "a replacement without its fill");
    }
    std::vector<std::string> fresh;
    for (const Replacement& r : replacements) {
        const std::string path = replacement_path(r.path, r.own_mark);
        if (exists(path) || exists(memo_path_for(path)) || exists(mark_path(path))) {
            return make_fault(Fault::in_use, path, "left by an earlier replacement");
        }
        fresh.push_back(path);
    }
    auto remove_fresh = [&] {
        for (const std::string& f : fresh) {
            remove_quietly(f);
            remove_quietly(memo_path_for(f));
            remove_quietly(mark_path(f));
        }
    };
    const int caller_area = areas.current_number();
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        Status written = write_fresh(areas, replacements[i], fresh[i], fills[i], clock);
        areas.select(caller_area);
        if (!written) {
            remove_fresh();
            return written;
        }
    }
    std::vector<std::string> folders;
    for (const Replacement& r : replacements) {
        const std::string folder = folder_of(r.path);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end())
            folders.push_back(folder);
    }
    for (const std::string& folder : folders) {
        if (fs::Status s = fs::flush_folder(folder); !s) {
            remove_fresh();
            return fs_fault(s.error(), folder);
        }
    }
    // Every new table is marked complete before the first rename: a run ended between two
    // renames is finished by the next one, so the set never stays half old and half new.
    std::vector<std::pair<std::string, std::string>> moves;
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        const Replacement& r = replacements[i];
        if (Status s = write_mark(mark_path(fresh[i]), folder_of(r.path), r.taken_in); !s) {
            remove_fresh();
            return s;
        }
        if (exists(memo_path_for(fresh[i])))
            moves.emplace_back(memo_path_for(fresh[i]), memo_path_for(r.path));
        moves.emplace_back(fresh[i], r.path);
    }
    for (const Replacement& r : replacements) {
        if (r.old_area != 0 && areas.area(r.old_area).in_use()) {
            // Whatever the old table still had pending belongs to the old table, which the new
            // one was filled from already.
            (void)areas.close(r.old_area);
        }
    }
    if (fs::Status s = fs::rename_over_at(moves); !s) {
        // Nothing moved when a file was held elsewhere; a rename the system refused after the
        // first leaves the marks, and the next maintenance run finishes the set.
        if (s.error().kind == fs::ErrorKind::in_use) remove_fresh();
        return fs_fault(s.error(), replacements.front().path);
    }
    for (const std::string& folder : folders) {
        if (fs::Status s = fs::flush_folder(folder); !s) return fs_fault(s.error(), folder);
    }
    for (std::size_t i = 0; i < replacements.size(); ++i) {
        if (Status s = remove_taken_in(mark_path(fresh[i]), folder_of(replacements[i].path)); !s)
            return s;
    }
    return {};
}

Result<LeftReplacements> finish_replacements(const std::string& folder) {
    LeftReplacements left;
    std::error_code ec;
    std::vector<std::string> marks;
    std::vector<std::string> fresh_tables;
    for (const stdfs::directory_entry& entry : stdfs::directory_iterator(folder, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string path = entry.path().string();
        if (!replaced_by(path)) continue;
        const std::string ext = fs::ascii_upper(entry.path().extension().string());
        if (fs::ascii_iequals(ext, kMarkExtension)) {
            marks.push_back(path);
        } else if (fs::ascii_iequals(ext, ".dbf") || fs::ascii_iequals(ext, ".dbt")) {
            fresh_tables.push_back(path);
        }
    }
    if (ec) return make_fault(Fault::unreadable, folder, ec.message());

    for (const std::string& mark : marks) {
        std::vector<std::pair<std::string, std::string>> moves;
        for (const std::string& fresh : fresh_tables) {
            if (!fs::ascii_iequals(mark_path(fresh), mark)) continue;
            const std::string target = *replaced_by(fresh);
            const bool is_memo = fs::ascii_iequals(stdfs::path(fresh).extension().string(), ".dbt");
            // The memo first, as the replacement moves them.
            if (is_memo) {
                moves.insert(moves.begin(), {fresh, target});
            } else {
                moves.emplace_back(fresh, target);
            }
        }
        if (fs::Status s = fs::rename_over_at(moves); !s) return fs_fault(s.error(), mark);
        if (fs::Status s = fs::flush_folder(folder); !s) return fs_fault(s.error(), folder);
        if (Status s = remove_taken_in(mark, folder); !s) return s.error();
        // A run that ended after both renames left only the mark.
        left.finished.push_back(
            moves.empty() ? stdfs::path(*replaced_by(mark)).replace_extension(".dbf").string()
                          : moves.back().second);
        std::erase_if(fresh_tables,
                      [&](const std::string& f) { return fs::ascii_iequals(mark_path(f), mark); });
    }
    left.unfinished = std::move(fresh_tables);
    return left;
}

}  // namespace vq5::table
