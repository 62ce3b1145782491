// Rows of text cells written as CSV (RFC 4180: comma, CR LF, quotes doubled) or as TSV (tab,
// LF; tabs and line breaks inside a cell become spaces, since TSV has no quoting).
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace vq5::dbf_tool {

enum class RowFormat { csv, tsv };

class RowWriter {
  public:
    RowWriter(std::ostream& out, RowFormat format) : out_(out), format_(format) {}
    void write(const std::vector<std::string>& cells);

  private:
    std::ostream& out_;
    RowFormat format_;
};

// One CSV cell: quoted when it holds a comma, a quote, CR or LF, or begins or ends with a blank.
std::string csv_cell(std::string_view text);

}  // namespace vq5::dbf_tool
