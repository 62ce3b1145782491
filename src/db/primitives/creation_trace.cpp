/*
 * Builds the DOWOD.LOG line from the clock and the procedure call stack. It writes the line as a
 * new log whose tail is the previous log, which is first rolled over to dowod_.txt.
 * is_traced_table decides which tables get a line.
 */
#include "db/primitives/creation_trace.h"

#include <vector>

#include "db/primitives/text_files.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"

namespace vq5::db {

namespace {

constexpr std::string_view kLog = "DOWOD.LOG";
constexpr std::string_view kPreviousLog = "dowod_.txt";
constexpr int kPreviousTraces = 10;

std::string two_digits(int n) {
    return std::string{static_cast<char>('0' + n / 10 % 10), static_cast<char>('0' + n % 10)};
}

// hh:mm:ss of a time of day given in seconds since midnight (0..86399).
std::string time_of_day(int seconds) {
    return two_digits(seconds / 3600) + ":" + two_digits(seconds / 60 % 60) + ":" +
           two_digits(seconds % 60);
}

// Keeps the text after the last '/'; a path without one is returned whole.
std::string base_name(const char* path) {
    const std::string_view p(path);
    const std::size_t slash = p.find_last_of('/');
    return std::string(slash == std::string_view::npos ? p : p.substr(slash + 1));
}

}  // namespace

bool is_traced_table(std::string_view table) {
    const std::string upper = upper_az(table);
    // "05\12\dowod" gives true. "rob\dowod03" contains \DOWOD but also ROB\DOWOD, so false.
    // "dowod" has no backslash, so false.
    return contains(upper, "\\DOWOD") && !contains(upper, "ROB\\DOWOD");
}

std::string creation_trace_line(Session& s, std::string_view table, const CallSite& site) {
    std::vector<std::string> stack = s.procedures().call_stack();
    // With the stack A, B, TWORZ, the TWORZ is dropped: depth 2, caller B, outer A, outer position
    // "1". With no known line, the caller's position is "2".
    if (!stack.empty() && stack.back() == "TWORZ") stack.pop_back();
    const std::size_t depth = stack.size();
    const std::string caller = depth >= 1 ? stack[depth - 1] : "";
    const std::string outer = depth >= 2 ? stack[depth - 2] : "";
    const std::string caller_at = site.line > 0
                                      ? base_name(site.file) + ":" + std::to_string(site.line)
                                      : std::to_string(depth);
    const std::string outer_at = std::to_string(depth >= 2 ? depth - 1 : 0);

    return format_dmy(s.clock().today()) + "," + time_of_day(s.clock().seconds_of_day()) +
           ", plik: " + std::string(table) + ", " + caller + "(" + caller_at + "), " + outer + "(" +
           outer_at + ")";
}

void write_creation_trace(Session& s, std::string_view line) {
    const fs::PathResolver& paths = s.paths();
    if (fs::file_exists(paths, kLog)) {
        // a record for a person: a log not rolled over only grows
        (void)fs::delete_file(paths, kPreviousLog);
        (void)fs::rename_file(paths, kLog, kPreviousLog);
    }
    std::string head(line);
    head += "\r\n\r\n";
    // When the new log cannot be written nothing more happens, and the previous generation stays
    // in dowod_.txt. Otherwise FDOKLEJ adds that earlier log behind the blank line, with
    // kPreviousTraces as its limit.
    if (!write_new_text_file(s, kLog, head)) return;
    if (fs::file_exists(paths, kPreviousLog)) FDOKLEJ(s, kLog, kPreviousLog, kPreviousTraces);
}

}  // namespace vq5::db
