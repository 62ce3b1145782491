/*
 * Reads the report with FREADLINE, recording the first line that matches from_text and then the
 * first that matches to_text; the loop stops once to is found. CZYT_TXT_ formats the result as two
 * fields, each 6 wide.
 */
#include "output/print_range_lookup.h"

#include "output/report_file.h"
#include "output/report_file_lines.h"
#include "platform/runtime/text.h"

namespace vq5::output {

namespace {
constexpr long kMostLines = 999999;
constexpr std::size_t kNumberWidth = 6;
}  // namespace

LineRange find_line_range(Session& s, std::string_view file, std::string_view from_text,
                          std::string_view to_text) {
    const std::string from_key = upper_az(from_text);
    const std::string to_key = upper_az(to_text);
    long from = 0;
    long to = 0;
    fs::Result<std::string> path = s.paths().resolve(file);
    fs::Result<ReportFile> in = path ? ReportFile::open(path.value()) : path.error();
    for (long n = 1; in && n <= kMostLines && to == 0; ++n) {
        const std::int64_t before = in.value().position();
        const std::string line = upper_az(trim(FREADLINE(in.value())));
        // A read that leaves the position unchanged is taken as the end of the file.
        if (in.value().position() == before) break;
        if (from == 0 && begins_with(line, from_key)) {
            from = n;
            // An empty to_text needs no search: the loop stops here and to becomes 999999.
            if (to_key.empty()) break;
        }
        // This is tested on the same line that set from, so a line matching both texts gives from
        // == to.
        if (from != 0 && begins_with(line, to_key)) to = n;
    }
    return LineRange{from != 0 ? from : 1, to != 0 ? to : kMostLines};
}

std::string CZYT_TXT_(Session& s, std::string_view file, std::string_view from_text,
                      std::string_view to_text) {
    const LineRange r = find_line_range(s, file, from_text, to_text);
    return pad_left(std::to_string(r.from), kNumberWidth) +
           pad_left(std::to_string(r.to), kNumberWidth);
}

}  // namespace vq5::output
