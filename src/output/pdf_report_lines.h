// The PDF writer's own reading of a report file into lines: a line ends at CR LF or, where a
// line has none, at a lone CR; a CR followed by more text before the CR LF stays in the line
// (the report overprints it, and the writer draws it so).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vq5::output {

// How far one read looks for the end of a line.
inline constexpr std::size_t kPdfLineWindow = 400;

class PdfLineReader {
  public:
    explicit PdfLineReader(std::string_view bytes) : bytes_(bytes) {}

    bool at_end() const { return pos_ >= bytes_.size(); }

    // The next line without its terminator; "" once the end is reached. Within a window of
    // 400 bytes the line ends at the first CR LF (the LF may be the byte just past the window,
    // so a line of 399 bytes keeps its line end), failing that at the first CR. A window
    // without either is taken whole as one line and the next read goes on after it, so a line
    // of 400 bytes or more comes in pieces; the last bytes of a file without a line end are
    // its last line.
    std::string next();

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

}  // namespace vq5::output
