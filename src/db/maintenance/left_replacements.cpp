#include "db/maintenance/left_replacements.h"

#include <algorithm>
#include <optional>
#include <vector>
#include <filesystem>
#include <string>

#include "db/primitives/clock_texts.h"
#include "db/primitives/step_support.h"
#include "db/primitives/text_files.h"
#include "platform/fs/ascii_case.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/date.h"
#include "platform/table/table_replace.h"

namespace vq5::db {

namespace {

namespace stdfs = std::filesystem;

// A table file shorter than this has not even its header written.
constexpr std::uintmax_t kSmallestHeader = 32;

// The name as the station sees it: the folder as given, then the file's own name.
std::string shown(std::string_view folder, const std::string& path) {
    return in_folder(folder, stdfs::path(path).filename().string());
}

bool is_memo(const std::string& path) {
    return fs::ascii_iequals(stdfs::path(path).extension().string(), ".dbt");
}

// The memo file the run wrote beside a part-written table, if it got that far.
std::optional<std::string> memo_of(const std::string& table, const std::vector<std::string>& left) {
    for (const std::string& file : left) {
        if (is_memo(file) && fs::ascii_iequals(stdfs::path(file).replace_extension().string(),
                                               stdfs::path(table).replace_extension().string())) {
            return file;
        }
    }
    return std::nullopt;
}

// A new table the run before wrote only in part. One that holds not even its header carries
// nothing of anybody's and goes; any other is kept under a dated name with its memo file, so
// that whoever reads bledy.txt can still look into it, and no later run writes over it.
void keep_aside(Session& s, std::string_view folder, const std::string& file,
                const std::optional<std::string>& memo) {
    std::error_code ec;
    const std::uintmax_t size = stdfs::file_size(file, ec);
    if (!ec && size < kSmallestHeader && !is_memo(file)) {
        stdfs::remove(file, ec);
        if (memo && !ec) stdfs::remove(*memo, ec);
        log_error(s, shown(folder, file) + " - przerwana przebudowa, " +
                         (ec ? "pliku nie mozna usunac" : "pusty plik usuniety"));
        return;
    }
    const std::string kept = dated_name(s, file);
    ec.clear();
    stdfs::rename(file, kept, ec);
    if (memo && !ec) stdfs::rename(*memo, dated_name(s, *memo), ec);
    log_error(s, shown(folder, file) + " - przerwana przebudowa, " +
                     (ec ? "pliku nie mozna przeniesc" : "plik zachowany jako " + shown(folder, kept)));
}

void take_up(Session& s, std::string_view folder) {
    const fs::Result<std::string> path = s.paths().resolve(folder.empty() ? "." : folder);
    if (!path || !fs::folder_exists(s.paths(), folder.empty() ? "." : folder)) return;
    const table::Result<table::LeftReplacements> left = table::finish_replacements(path.value());
    if (!left) {
        log_error(s, left.error().message());
        return;
    }
    for (const std::string& table : left.value().finished) {
        log_error(s, shown(folder, table) + " - przebudowa dokonczona");
    }
    const std::vector<std::string>& unfinished = left.value().unfinished;
    for (const std::string& file : unfinished) {
        if (!is_memo(file)) {
            keep_aside(s, folder, file, memo_of(file, unfinished));
        } else if (!std::ranges::any_of(unfinished, [&](const std::string& table) {
                       return !is_memo(table) && memo_of(table, unfinished) == file;
                   })) {
            keep_aside(s, folder, file, std::nullopt);  // a memo whose table never started
        }
    }
}

}  // namespace

void take_up_left_replacements(Session& s, std::string_view hh) {
    for (const std::string_view folder : {std::string_view(), hh, std::string_view("hlp")}) {
        take_up(s, folder);
    }
}

}  // namespace vq5::db
