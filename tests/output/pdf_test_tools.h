// Helpers of the PDF tests: report fixtures built in code, and the independent PDF readers
// (qpdf, pdfinfo, pdftotext from Debian) run on a written file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/pdf_printer_codes.h"
#include "support/shell.h"

namespace vq5::output::testing {

using vq5::testing::have_tool;
using vq5::testing::run_tool;
using vq5::testing::ToolRun;

// The lines of a text, without their line ends.
inline std::vector<std::string> split_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A report file: the lines joined by CR LF, each ended by one.
inline std::string report_of(const std::vector<std::string>& lines) {
    std::string report;
    for (const std::string& line : lines) report += line + "\r\n";
    return report;
}

// A report of n numbered lines ("wiersz 1" ...).
inline std::string numbered_report(int n) {
    std::vector<std::string> lines;
    for (int i = 1; i <= n; ++i) lines.push_back("wiersz " + std::to_string(i));
    return report_of(lines);
}

}  // namespace vq5::output::testing
