#include "output/pdf_report_lines.h"

namespace vq5::output {

std::string PdfLineReader::next() {
    if (at_end()) return {};
    const std::string_view rest = bytes_.substr(pos_);
    const std::string_view window = rest.substr(0, kPdfLineWindow);

    // One byte past the window, so a CR in its last byte still finds its LF.
    const std::size_t crlf = rest.substr(0, kPdfLineWindow + 1).find("\r\n");
    if (crlf != std::string_view::npos) {
        pos_ += crlf + 2;
        return std::string(window.substr(0, crlf));
    }
    if (const std::size_t cr = window.find('\r'); cr != std::string_view::npos) {
        pos_ += cr + 1;
        return std::string(window.substr(0, cr));
    }
    pos_ += window.size();
    return std::string(window);
}

}  // namespace vq5::output
