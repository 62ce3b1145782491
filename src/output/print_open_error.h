// The open error of a print (a report file or a printer that cannot be opened), reported the
// way the program-wide error handling reports a device error: the description, the system's
// error code and the attempt, and a question whether to try again. Saying no goes on without
// printing, as the handler's "default" answer does.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/fs/fs_result.h"
#include "platform/fs/shared_file.h"
#include "platform/session/session.h"

namespace vq5::output {

// "Open Error: " followed by the name, as the stations have always shown it.
std::string open_error_description(std::string_view name);

// Calls attempt until it succeeds, asking after every failure whether to try again. True once
// an attempt succeeded; false when the user said no, or the run is ending (nobody is there to
// fix the printer, so no further attempt is made).
bool open_with_retry(Session& s, std::string_view name, const std::function<fs::Status()>& attempt);

// The report file to be printed, opened shared and read-only the same way; nullopt when the
// user gave up.
std::optional<fs::SharedFile> open_report_with_retry(Session& s, std::string_view file);

}  // namespace vq5::output
