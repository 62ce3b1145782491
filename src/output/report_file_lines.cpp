#include "output/report_file_lines.h"

#include <algorithm>

namespace vq5::output {

namespace {
constexpr char kCR = '\r';
constexpr char kLF = '\n';
}  // namespace

std::string FREADLINE(ReportFile& file) {
    const std::int64_t at = file.position();
    // One byte past the window: a CR as the window's last byte may have its LF just after.
    const std::string_view window = file.bytes_at(at, kLineWindow + 1);
    for (std::size_t i = 0; i + 1 < window.size() && i < kLineWindow; ++i) {
        if (window[i] == kCR && window[i + 1] == kLF) {
            file.seek(at + static_cast<std::int64_t>(i) + 2);
            return std::string(window.substr(0, i));
        }
    }
    const std::string_view piece = window.substr(0, kLineWindow);
    file.seek(at + static_cast<std::int64_t>(piece.size()));
    return std::string(piece);
}

std::int64_t REWIND(ReportFile& file, int lines, std::int64_t offset) {
    std::int64_t result = offset;
    // The CR LF just before the line at offset ends the line before it; the scan starts
    // below that pair. A pair across two blocks is seen through the byte kept from the block
    // read before (none for the first block).
    std::int64_t end = offset - 2;
    char after_block = '\0';
    while (lines > 0) {
        if (end <= 0) {
            result = 0;
            break;
        }
        const std::int64_t start = std::max<std::int64_t>(0, end - std::int64_t{kBackBlock});
        const std::string block = file.read_block(start, static_cast<std::size_t>(end - start));
        if (block.empty()) {  // the file shrank under us: nothing before can be found
            result = 0;
            break;
        }
        for (std::size_t i = block.size(); i-- > 0 && lines > 0;) {
            const char next = i + 1 < block.size() ? block[i + 1] : after_block;
            if (block[i] == kCR && next == kLF) {
                --lines;
                result = start + static_cast<std::int64_t>(i) + 2;
            }
        }
        // No line end for a long way back (a file that is no report): that stretch counts as
        // a line, so a step back costs a bounded number of reads.
        if (lines > 0 && result - start >= kLongestLineBack && start > 0) {
            --lines;
            result = start;
        }
        if (lines == 0) break;
        after_block = block.front();
        end = start;
    }
    file.seek(result);
    return result;
}

}  // namespace vq5::output
