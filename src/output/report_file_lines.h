// Lines of a report file, forward and back: lines end in CR LF, and a window of the file is
// found by seeking, so a report of any size is paged without reading it all.
#pragma once

#include <cstdint>
#include <string>

#include "output/report_file.h"

namespace vq5::output {

// The longest line read whole; a longer one comes in pieces of 1000 bytes.
inline constexpr std::size_t kLineWindow = 1000;
// The bytes read per step when moving back over lines.
inline constexpr std::size_t kBackBlock = 800;

// Reads the line at the file's position: the bytes before its CR LF, the position just after
// the LF. Lines of up to 999 bytes are read whole. With no CR LF in reach the line is the 1000
// bytes there (or what is left of the file) and the position moves past them, so every read
// but one at the very end moves on.
std::string FREADLINE(ReportFile& file);

// Past this many bytes without a line end, moving back counts a line and stops there.
inline constexpr std::int64_t kLongestLineBack = 80 * std::int64_t{kBackBlock};

// Moves back `lines` lines from the line starting at `offset`: the start of that earlier
// line, or 0 when the first line of the file comes first. The file's position is left there.
// A line longer than one backward block is passed over whole, up to kLongestLineBack bytes
// of it; each such stretch of a longer line counts as a line of its own.
std::int64_t REWIND(ReportFile& file, int lines, std::int64_t offset);

}  // namespace vq5::output
