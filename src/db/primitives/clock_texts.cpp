/*
 * Formats the session clock's seconds of day as two-digit hours, minutes and seconds, either with
 * colons or run together for file names.
 */
#include "db/primitives/clock_texts.h"

#include <cstdio>

#include "platform/runtime/date.h"

namespace vq5::db {

std::string TIME(Session& s) {
    const int t = s.clock().seconds_of_day();
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", t / 3600 % 24, t / 60 % 60, t % 60);
    return text;
}

std::string dated_name(Session& s, const std::string& path) {
    const int t = s.clock().seconds_of_day();
    char time[16];
    std::snprintf(time, sizeof time, "%02d%02d%02d", t / 3600 % 24, t / 60 % 60, t % 60);
    const std::size_t dot = path.find_last_of('.');
    const std::size_t folder = path.find_last_of("/\\");
    // A dot counts as an extension only after the last slash or backslash: "rob.old\d03" keeps its
    // dot in the folder and takes the stamp at its end.
    const bool has_extension = dot != std::string::npos && (folder == std::string::npos || dot > folder);
    const std::string stem = has_extension ? path.substr(0, dot) : path;
    const std::string extension = has_extension ? path.substr(dot) : "";
    return stem + "_" + format_yyyymmdd(s.clock().today()) + "_" + time + extension;
}

}  // namespace vq5::db
