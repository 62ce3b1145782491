// PRNTYPEFILE: a report file sent raw to an opened printer, line by line as the file is read
// in blocks, with a left margin and a range of line numbers.
#pragma once

#include <string_view>

#include "platform/print/raw_printer.h"
#include "platform/session/session.h"

namespace vq5::output {

// The file is read in blocks of this size; a line cut by the end of a block is read again
// whole at the start of the next one.
inline constexpr std::size_t kRawBlock = 20480;
// A to line that stands for no limit.
inline constexpr long kNoLastLine = 999999;

enum class RawPrint {
    sent,        // every line of the range went to the printer
    not_opened,  // the file could not be opened and the user gave up: nothing was sent
    failed,      // the file could not be read on, or the printer refused bytes
};

// Opens the file (a DOS name) shared for reading; when that fails, the open error is shown
// and the user may try again. Then sends one CR LF and each line numbered from `from` (0 or
// 1: the first) up to but not including `to`: margin blanks, then the line's bytes. A line
// ends at a CR together with the byte after it (its LF), so a line's end is never split from
// it; bytes after the last CR are one more line.
RawPrint PRNTYPEFILE(Session& s, print::RawPrinter& printer, std::string_view file, int margin,
                     long from, long to);

// The sending part, from a file already open.
RawPrint send_report_lines(int fd, print::RawPrinter& printer, int margin, long from, long to);

}  // namespace vq5::output
