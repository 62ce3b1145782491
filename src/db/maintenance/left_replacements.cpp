#include "db/maintenance/left_replacements.h"

#include <cstdio>
#include <filesystem>
#include <string>

#include "db/primitives/step_support.h"
#include "db/primitives/text_files.h"
#include "platform/fs/file_ops.h"
#include "platform/runtime/date.h"
#include "platform/table/table_replace.h"

namespace vq5::db {

namespace {

namespace stdfs = std::filesystem;

// "DOW$03.DBF" -> "DOW$03_20261213_140502.DBF".
std::string dated(Session& s, const std::string& path) {
    const int t = s.clock().seconds_of_day();
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d", t / 3600 % 24, t / 60 % 60, t % 60);
    const stdfs::path p(path);
    return (p.parent_path() / (p.stem().string() + "_" + format_yyyymmdd(s.clock().today()) + "_" +
                               time + p.extension().string()))
        .string();
}

// The name as the station sees it: the folder as given, then the file's own name.
std::string shown(std::string_view folder, const std::string& path) {
    return in_folder(folder, stdfs::path(path).filename().string());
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
    for (const std::string& file : left.value().unfinished) {
        const std::string kept = dated(s, file);
        std::error_code ec;
        stdfs::rename(file, kept, ec);
        log_error(s, shown(folder, file) + " - przerwana przebudowa, " +
                         (ec ? "pliku nie mozna przeniesc"
                             : "plik zachowany jako " + shown(folder, kept)));
    }
}

}  // namespace

void take_up_left_replacements(Session& s, std::string_view hh) {
    for (const std::string_view folder : {std::string_view(), hh, std::string_view("hlp")}) {
        take_up(s, folder);
    }
}

}  // namespace vq5::db
