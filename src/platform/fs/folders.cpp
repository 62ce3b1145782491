/*
 * Creates folders and lists folder entries for DOS-style names, resolving every name through a
 * PathResolver so that existing levels are found in any letter case. list_folder splits a pattern
 * into a folder and a mask, resolves the folder, and keeps the entries that match dos_mask_matches
 * and the wanted types. It then sorts them with case_blind_less.
 */
#include "platform/fs/folders.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>

#include "platform/fs/ascii_case.h"
#include "platform/fs/dos_mask.h"

namespace vq5::fs {

namespace {

// Follows links, so a link to a folder counts as a folder.
bool is_folder(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Orders first by ASCII upper case, then shorter before longer. Only names of one length that are
// equal apart from case fall back to raw bytes, so "ABC" sorts before "abc" and the order never
// depends on readdir's.
bool case_blind_less(const std::string& a, const std::string& b) {
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const auto x = static_cast<unsigned char>(ascii_upper(a[i]));
        const auto y = static_cast<unsigned char>(ascii_upper(b[i]));
        if (x != y) return x < y;
    }
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// Splits "05\12\*.dbf" into the folder "05\12\" and the mask "*.dbf"; "C:*.txt" into "C:".
void split_pattern(std::string_view pattern, std::string_view& folder, std::string_view& mask) {
    std::size_t cut = pattern.find_last_of("\\/");
    if (cut != std::string_view::npos) {
        folder = pattern.substr(0, cut + 1);
        mask = pattern.substr(cut + 1);
    } else if (pattern.size() >= 2 && pattern[1] == ':') {
        folder = pattern.substr(0, 2);
        mask = pattern.substr(2);
    } else {
        folder = ".";
        mask = pattern;
    }
    // A pattern that ends in a separator, such as 05\12\, lists everything in that folder.
    if (mask.empty()) mask = "*";
}

}  // namespace

Status make_folder(const PathResolver& paths, std::string_view name) {
    Result<std::string> path = paths.resolve(name);
    if (!path) return path.error();
    // The process umask narrows 0777. An existing name gives already_exists, and a missing parent
    // gives not_found, through errno_error.
    if (::mkdir(path.value().c_str(), 0777) != 0) {
        return errno_error("create folder", path.value(), errno);
    }
    return {};
}

Status make_folders(const PathResolver& paths, std::string_view name) {
    Result<std::string> resolved = paths.resolve(name);
    if (!resolved) return resolved.error();
    const std::string& path = resolved.value();
    // The resolver already found every existing level in its own spelling; create the rest.
    for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
        std::string level = path.substr(0, end);
        // EEXIST on a folder, or on a link to one, means that level is already there. EEXIST on a
        // file stays an error.
        if (!level.empty() && ::mkdir(level.c_str(), 0777) != 0 &&
            !(errno == EEXIST && is_folder(level))) {
            return errno_error("create folder", level, errno);
        }
        if (end == std::string::npos) break;
    }
    return {};
}

Result<std::vector<std::string>> list_folder(const PathResolver& paths, std::string_view pattern,
                                             Listing what) {
    std::string_view folder_name;
    std::string_view mask;
    split_pattern(pattern, folder_name, mask);
    Result<std::string> folder = paths.resolve(folder_name);
    if (!folder) return folder.error();

    DIR* dir = ::opendir(folder.value().c_str());
    if (dir == nullptr) return errno_error("list", folder.value(), errno);
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view name(entry->d_name);
        if (name == "." || name == ".." || !dos_mask_matches(mask, name)) continue;
        struct stat st {};
        // fstatat with flag 0 follows links, so a link to a file is listed as a file. An entry
        // that cannot be stat'ed, such as a dangling link, is skipped.
        if (::fstatat(::dirfd(dir), entry->d_name, &st, 0) != 0) continue;
        // Other types, such as devices, pipes and sockets, are never listed.
        const bool wanted =
            S_ISREG(st.st_mode) || (what == Listing::files_and_folders && S_ISDIR(st.st_mode));
        if (wanted) names.emplace_back(name);
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), case_blind_less);
    return names;
}

}  // namespace vq5::fs
