// The PDF 1.4 file around the pages of a report: header and information object, the page
// and content objects, the two fonts, the logo image, the page tree, the catalogue and the
// cross-reference table, numbered as the PDFs the stations have always written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vq5::output {

// The local time the file is made at, for its creation date.
struct PdfTimestamp {
    int year = 0;
    int month = 0;
    int day = 0;
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// LOGO.data: raw 8-bit RGB pixels, row by row, nothing else.
inline constexpr int kLogoWidth = 659;
inline constexpr int kLogoHeight = 144;
inline constexpr std::size_t kLogoBytes = std::size_t{kLogoWidth} * kLogoHeight * 3;

// Object numbers: page p is 100 + p and its content 400 + p, the viewer preferences 701. Past
// 300 pages those would collide, so there the contents follow the last page and the viewer
// preferences follow the last content.
class PdfObjectNumbers {
  public:
    explicit PdfObjectNumbers(int pages);
    int page(int p) const { return 100 + p; }  // p from 1
    int contents(int p) const { return contents_base_ + p; }
    int viewer_preferences() const { return viewer_preferences_; }

  private:
    int contents_base_;
    int viewer_preferences_;
};

// The whole file. page_texts holds the text objects of each page; logo is the image drawn at
// the top of page 1, or empty for none (a logo must be kLogoBytes long).
std::string write_pdf_document(const std::vector<std::string>& page_texts, std::string_view logo,
                               const PdfTimestamp& created);

}  // namespace vq5::output
