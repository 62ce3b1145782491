/*
 * Builds the two printer copies of a report through copy_into, which hands each callback the
 * opened source and the target to fill. The range copy skips lines until one matches from_text,
 * then copies up to and including a line matching to_text. The blank-lines copy picks its set-up
 * sequence from M_DRUKARKA and copies every line. Both copies end with one extra CR LF.
 */
#include "output/print_copies.h"

#include <optional>

#include "output/report_file_copy.h"
#include "platform/runtime/text.h"
#include "state/var_text.h"

namespace vq5::output {

namespace {

constexpr std::string_view kCrLf = "\r\n";
// How the range copy compares a line with a text.
std::string comparable(std::string_view text) {
    // Leading blanks are dropped and A-Z is upper-cased, so "  total 5" begins with "TOTAL".
    return upper_az(ltrim(text));
}

}  // namespace

bool COPY_TXT(Session& s, std::string_view source, std::string_view target,
              std::string_view from_text, std::string_view to_text) {
    const std::string from = comparable(from_text);
    const std::string to = comparable(to_text);
    return copy_into(s, source, target, [&](ReportFile& in, CopyTarget& out) {
        std::optional<std::string> line;
        // When the file runs out without a match, line is empty and only the closing CR LF is
        // written.
        while ((line = next_line(in)) && !begins_with(comparable(*line), from)) {
        }
        if (line) {
            out.add(kEpsonSetup);
            out.add(*line);
            out.add(kCrLf);
            while ((line = next_line(in))) {
                out.add(*line);
                out.add(kCrLf);
                // The test comes after the line is written, so the closing line is included; an
                // empty to copies to the end.
                if (!to.empty() && begins_with(comparable(*line), to)) break;
            }
        }
        out.add(kCrLf);
    });
}

bool COPY_TXT(Session& s, std::string_view source, std::string_view target, int blank_lines) {
    // The test is case-sensitive: "packard" gets the Epson set-up.
    const bool pcl = begins_with(state::text_of(s.vars(), "M_DRUKARKA"), "PACKARD");
    return copy_into(s, source, target, [&](ReportFile& in, CopyTarget& out) {
        out.add(pcl ? kPclSetup : kEpsonSetup);
        for (int i = 0; i < blank_lines; ++i) out.add(kCrLf);
        while (std::optional<std::string> line = next_line(in)) {
            out.add(*line);
            out.add(kCrLf);
        }
        out.add(kCrLf);
    });
}

}  // namespace vq5::output
