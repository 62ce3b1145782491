#include "output/pdf_preparation_copy.h"

#include "output/pdf_printer_codes.h"
#include "output/pdf_report_lines.h"
#include "output/pdf_text_replace.h"

namespace vq5::output {

namespace {

bool holds(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// Applies one replacement until the pattern is gone, since a removal can join the bytes around
// it into a new occurrence. It ends: a removal shortens the line, and a replacement takes away
// one ESC ! and brings none (the headers hold only ESC & and ESC ().
std::string until_gone(std::string text, std::string_view pattern, std::string_view replacement,
                       bool any_parameter = false) {
    for (;;) {
        std::string next = any_parameter ? ZMIEN_XXX(text, pattern, replacement)
                                         : ZMIEN_CIAG(text, pattern, replacement);
        if (next == text) return next;
        text = std::move(next);
    }
}

std::string epson_to_pcl(std::string line) {
    const std::string small_pair = std::string(kEpsonSelect01) + std::string(kEpsonSelect05);
    const std::string any_select = std::string(kEpsonSelect) + "?";
    line = until_gone(std::move(line), kEpsonSpacing, "");
    line = until_gone(std::move(line), kEpsonSelect21, kPclLargeHeader);
    line = until_gone(std::move(line), small_pair, kPclSmallHeader);
    line = until_gone(std::move(line), kEpsonSelect05, kPclSmallHeader);
    line = until_gone(std::move(line), kEpsonSelect01, "");
    return until_gone(std::move(line), any_select, kPclSmallHeader, true);
}

}  // namespace

std::string pdf_preparation_copy(std::string_view report) {
    std::string copy;
    copy.reserve(report.size() + report.size() / 8);
    bool epson = false;
    PdfLineReader reader(report);
    while (!reader.at_end()) {
        std::string line = reader.next();
        if (holds(line, kEpsonSpacing)) {
            epson = true;
            line = holds(line, kEpsonSpacing1E) ? ZMIEN_CIAG(line, kEpsonSpacing1E, "")
                                                : ZMIEN_CIAG(line, kEpsonSpacing, "");
        }
        if (epson) line = epson_to_pcl(std::move(line));
        copy += line;
        copy += "\r\n";
    }
    return copy;
}

}  // namespace vq5::output
