/*
 * Data files are sorted out by extension here, and folders are walked. read_folder lists one
 * folder's regular files and subfolders, sorted without regard to letter case. files_of keeps only
 * the tables and indexes, as paths. walk recurses depth first to a fixed depth, putting each
 * folder before its subfolders. Listing errors are gathered as text instead of being thrown.
 */
#include "cli/dbf/data_files.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/runtime/text.h"

namespace vq5::dbf_tool {

namespace stdfs = std::filesystem;

FileKind kind_of_file(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    // Only the last dot counts, so "A.B.NTX" is an index and a name without a dot is other.
    const std::size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos) return FileKind::other;
    const std::string ext = upper_az(name.substr(dot + 1));
    if (ext == "DBF") return FileKind::table;
    if (ext == "NTX") return FileKind::index;
    if (ext == "DBT") return FileKind::memo;
    return FileKind::other;
}

std::string stem_of(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    // Requiring dot > 0 keeps a name that starts with its only dot whole: ".dbf" stays ".dbf",
    // while "AS2.NTX" gives "AS2".
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

namespace {

bool name_less(const std::string& a, const std::string& b) {
    const std::string ua = upper_az(a), ub = upper_az(b);
    // Names are ordered by their upper_az forms. Ties are broken by the raw bytes, so "a.dbf" and
    // "A.DBF" still get a fixed order.
    return ua != ub ? ua < ub : a < b;
}

std::string child_path(const std::string& folder, const std::string& name) {
    // An empty folder or "." gives bare names, so paths under the working directory carry no "./"
    // prefix. A folder that already ends in a slash does not get a second one.
    if (folder.empty() || folder == ".") return name;
    return folder.back() == '/' ? folder + name : folder + "/" + name;
}

struct Entries {
    std::vector<std::string> files;
    std::vector<std::string> folders;
};

Entries read_folder(const std::string& folder, std::vector<std::string>& errors) {
    Entries entries;
    std::error_code ec;
    // The error_code overloads are used, so a folder that cannot be opened ends up in `errors` and
    // the caller still gets an empty listing.
    stdfs::directory_iterator it(folder.empty() ? "." : folder, ec), end;
    if (ec) {
        errors.push_back(folder + ": cannot list the folder: " + ec.message());
        return entries;
    }
    for (; it != end; it.increment(ec)) {
        // An error while stepping ends the listing. Entries read so far are still sorted and
        // returned, with the error added after the loop.
        if (ec) break;
        const std::string name = it->path().filename().string();
        // kind_ec swallows failures of each entry's type query. Such an entry then counts as
        // neither file nor folder and is skipped without a message.
        std::error_code kind_ec;
        // is_symlink has to come first, because is_directory and is_regular_file follow the link
        // and would treat a link to a folder as a folder.
        if (it->is_symlink(kind_ec)) {
            // A link to a file is read like the file; a link to a folder is not walked.
            if (it->is_regular_file(kind_ec)) entries.files.push_back(name);
            continue;
        }
        if (it->is_directory(kind_ec)) {
            entries.folders.push_back(name);
        } else if (it->is_regular_file(kind_ec)) {
            entries.files.push_back(name);
        }
    }
    if (ec) errors.push_back(folder + ": cannot list the folder: " + ec.message());
    std::sort(entries.files.begin(), entries.files.end(), name_less);
    std::sort(entries.folders.begin(), entries.folders.end(), name_less);
    return entries;
}

FolderFiles files_of(const std::string& folder, const std::vector<std::string>& names) {
    FolderFiles files;
    files.folder = folder;
    for (const std::string& name : names) {
        const FileKind kind = kind_of_file(name);
        if (kind == FileKind::table) files.tables.push_back(child_path(folder, name));
        if (kind == FileKind::index) files.indexes.push_back(child_path(folder, name));
    }
    return files;
}

void walk(const std::string& folder, FolderWalk& out, int depth) {
    // Data directories are a few levels deep (year and month folders); far deeper means a
    // mount or a link loop nobody meant.
    constexpr int kMaxDepth = 32;
    const Entries entries = read_folder(folder, out.errors);
    out.folders.push_back(files_of(folder, entries.files));
    // A folder at depth kMaxDepth is still listed; only its subfolders are left out.
    if (depth >= kMaxDepth) return;
    for (const std::string& name : entries.folders) walk(child_path(folder, name), out, depth + 1);
}

}  // namespace

// This lists one folder the way a single step of the walk does, but without going down into
// subfolders.
FolderFiles list_data_folder(const std::string& folder, std::vector<std::string>& errors) {
    return files_of(folder, read_folder(folder, errors).files);
}

FolderWalk walk_folders(const std::string& root) {
    FolderWalk out;
    walk(root, out, 0);
    return out;
}

}  // namespace vq5::dbf_tool
