/*
 * Rows are written cell by cell, with a separator between cells and a line end after the last one.
 * CSV cells are quoted only when needed, and TSV cells have tabs and line breaks turned into
 * blanks.
 */
#include "cli/dbf/csv_writer.h"

namespace vq5::dbf_tool {

std::string csv_cell(std::string_view text) {
    bool quote = text.find_first_of(",\"\r\n") != std::string_view::npos ||
                 (!text.empty() && (text.front() == ' ' || text.back() == ' '));
    if (!quote) return std::string(text);
    std::string out = "\"";
    for (char c : text) {
        // Each quote is doubled inside the quoted cell, so a"b becomes "a""b".
        if (c == '"') out += '"';
        out += c;
    }
    out += '"';
    return out;
}

namespace {

std::string tsv_cell(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c == '\t' || c == '\r' || c == '\n') c = ' ';
    return out;
}

}  // namespace

void RowWriter::write(const std::vector<std::string>& cells) {
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (i) out_ << (format_ == RowFormat::csv ? ',' : '\t');
        out_ << (format_ == RowFormat::csv ? csv_cell(cells[i]) : tsv_cell(cells[i]));
    }
    out_ << (format_ == RowFormat::csv ? "\r\n" : "\n");
}

}  // namespace vq5::dbf_tool
