// Copies of a report file into text files: KOP_TXT copies it line by line, every line ended by
// CR LF (a last line without one gets it), as the copies for the editor, the TXT folder and the
// PDF request are made; the printing copies build on the same open-and-fill step.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "output/report_file.h"
#include "platform/fs/shared_file.h"
#include "platform/session/session.h"

namespace vq5::output {

// The target of a copy, created or emptied, written in large pieces.
class CopyTarget {
  public:
    explicit CopyTarget(fs::SharedFile file) : file_(std::move(file)) {}
    void add(std::string_view bytes);
    // Writes what is left; false when any write failed.
    bool finish();

  private:
    void flush();

    fs::SharedFile file_;
    std::string buffer_;
    bool ok_ = true;
};

// Opens the source and creates the target, then lets `write` fill it: nothing when the source
// cannot be opened. The source is opened first, so a copy onto itself is refused by the
// target's exclusive open instead of emptying the report it was to copy. False when the
// target could not be created or written.
bool copy_into(Session& s, std::string_view source, std::string_view target,
               const std::function<void(ReportFile&, CopyTarget&)>& write);

// The next line of the report (read with FREADLINE), or nullopt at its end.
std::optional<std::string> next_line(ReportFile& in);

// Creates or empties `target` (DOS names, relative to the data directory) and writes every
// line of `source` (read with FREADLINE) followed by CR LF. A missing source leaves the target
// empty. False when the target could not be written (its folder is missing, another station
// holds it).
bool KOP_TXT(Session& s, std::string_view source, std::string_view target);

}  // namespace vq5::output
