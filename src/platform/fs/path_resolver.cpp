/*
 * Maps DOS-style names onto POSIX paths by walking their components one folder at a time. walk
 * picks the start: a drive folder under the local root, the POSIX root, or the working directory.
 * It then splits and trims the components and looks up each one's on-disk spelling with find_entry
 * until one is missing. resolve and resolve_folder both go through walk, and resolve_folder holds
 * back the last component. Every lookup reads the disk, so a result reflects the folders as they
 * are at the moment of the call.
 */
#include "platform/fs/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <utility>
#include <vector>

#include "platform/fs/ascii_case.h"
#include "platform/runtime/text.h"

namespace vq5::fs {

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// A name with no letters has only one spelling, so find_entry can skip the case search.
bool has_ascii_letter(std::string_view text) {
    for (char c : text) {
        if (ascii_upper(c) != ascii_lower(c)) return true;
    }
    return false;
}

// Uses lstat, so a dangling link still counts as an entry.
bool entry_exists(const std::string& path) {
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// DOS ignores blanks and dots at the end of a name ("as.dbf   ", "abc."); "." and ".." stay.
std::string_view trim_component(std::string_view part) {
    while (!part.empty() && part.back() == ' ') part.remove_suffix(1);
    // A component made only of dots (".", "..", "...") keeps them. Otherwise "abc. ." becomes
    // "abc" and "as.dbf   " becomes "as.dbf".
    if (part.find_first_not_of('.') == std::string_view::npos) return part;
    while (!part.empty() && (part.back() == '.' || part.back() == ' ')) part.remove_suffix(1);
    return part;
}

std::vector<std::string_view> split_components(std::string_view rest) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= rest.size(); ++i) {
        if (i == rest.size() || is_separator(rest[i])) {
            std::string_view part = trim_component(rest.substr(start, i - start));
            if (!part.empty()) parts.push_back(part);
            start = i + 1;
        }
    }
    return parts;
}

// The spelling under which name exists in folder, if it exists in any letter case.
std::optional<std::string> find_entry(const std::string& folder, std::string_view name) {
    if (entry_exists(join_path(folder, name))) return std::string(name);
    if (!has_ascii_letter(name)) return std::nullopt;
    std::string upper = upper_az(name);
    // The upper-case spelling is a second direct probe, tried before the folder scan.
    if (upper != name && entry_exists(join_path(folder, upper))) return upper;

    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return std::nullopt;
    std::optional<std::string> best;
    while (const dirent* entry = ::readdir(dir)) {
        std::string_view candidate(entry->d_name);
        // Keeps the least of the case-blind matches in byte order, so the choice does not depend
        // on readdir order.
        if (ascii_iequals(candidate, name) && (!best || candidate < *best)) {
            best = std::string(candidate);
        }
    }
    ::closedir(dir);
    return best;
}

std::string drop_last_component(const std::string& path) {
    std::size_t slash = path.find_last_of('/');
    // "/a" and "/" both give "/", so ".." never climbs above the root.
    if (slash == std::string::npos || slash == 0) return "/";
    return path.substr(0, slash);
}

std::string without_trailing_slashes(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

}  // namespace

std::string join_path(std::string_view folder, std::string_view child) {
    std::string path(folder);
    // An empty folder yields "/child".
    if (path.empty() || path.back() != '/') path += '/';
    path += child;
    return path;
}

struct PathResolver::Walk {
    std::string path;
    std::string leaf;  // set only when the walk stopped before the last component
};

// Trailing slashes are dropped so that join_path adds exactly one; "/" stays "/".
PathResolver::PathResolver(std::string working_dir, std::string local_root)
    : working_dir_(without_trailing_slashes(std::move(working_dir))),
      local_root_(without_trailing_slashes(std::move(local_root))) {}

Result<PathResolver::Walk> PathResolver::walk(std::string_view dos_name,
                                              bool stop_before_leaf) const {
    const std::string shown(dos_name);
    // A NUL would cut the path short at the system call, so the name is refused.
    if (dos_name.find('\0') != std::string_view::npos) {
        return make_error(ErrorKind::bad_name, "resolve", shown, "name holds a NUL byte");
    }
    std::string current;
    std::string_view rest = dos_name;
    bool from_drive = false;
    // A letter followed by a colon makes a drive name: c:\x starts at <local_root>/C, with the
    // letter upper-cased. A digit before a colon is not a drive.
    if (rest.size() >= 2 && rest[1] == ':' && ascii_upper(rest[0]) != ascii_lower(rest[0])) {
        current = join_path(local_root_, std::string(1, ascii_upper(rest[0])));
        rest.remove_prefix(2);
        from_drive = true;
    } else if (!rest.empty() && is_separator(rest.front())) {
        current = "/";
    } else {
        current = working_dir_;
    }

    std::vector<std::string_view> parts = split_components(rest);
    // A name with nothing left after trimming fails, except a bare drive ("C:") or a name made
    // only of separators. Those stand for the drive folder and "/".
    if (parts.empty() && !from_drive && current != "/") {
        return make_error(ErrorKind::bad_name, "resolve", "\"" + shown + "\"", "empty file name");
    }
    std::string leaf;
    if (stop_before_leaf) {
        if (parts.empty() || parts.back() == "." || parts.back() == "..") {
            return make_error(ErrorKind::bad_name, "resolve", "\"" + shown + "\"",
                              "no file name at the end");
        }
        // The leaf is the trimmed component as written, and it is never looked up.
        leaf = std::string(parts.back());
        parts.pop_back();
    }

    // Components below one that is missing cannot exist either: they keep their spelling.
    std::size_t missing_depth = 0;
    for (std::string_view part : parts) {
        if (part == ".") continue;
        // When ".." leaves a missing level, the level above becomes eligible for lookup again.
        if (part == "..") {
            current = drop_last_component(current);
            if (missing_depth > 0) --missing_depth;
            continue;
        }
        std::optional<std::string> found;
        // Nothing below a missing level is looked up. For example, new\sub\x with no folder new
        // gives <cwd>/new/sub/x as written.
        if (missing_depth == 0) found = find_entry(current, part);
        if (found) {
            current = join_path(current, *found);
        } else {
            current = join_path(current, part);
            ++missing_depth;
        }
    }
    return Walk{std::move(current), std::move(leaf)};
}

Result<std::string> PathResolver::resolve(std::string_view dos_name) const {
    Result<Walk> walked = walk(dos_name, false);
    if (!walked) return walked.error();
    return std::move(walked.value().path);
}

Result<FolderAndLeaf> PathResolver::resolve_folder(std::string_view dos_name) const {
    Result<Walk> walked = walk(dos_name, true);
    if (!walked) return walked.error();
    return FolderAndLeaf{std::move(walked.value().path), std::move(walked.value().leaf)};
}

}  // namespace vq5::fs
