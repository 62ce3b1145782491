// The PDF file around the pages: header and information bytes, object numbers (also past 300
// pages), the stream lengths, the cross-reference table pointing at every object, and the
// logo's image object and resources.
#include "output/pdf_document.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "output/pdf_page_layout.h"

namespace vq5::output {
namespace {

// A fixed creation time keeps the information object byte for byte the same on every run, so the
// offsets of everything after it are fixed too.
const PdfTimestamp kCreated{2026, 3, 15, 9, 5, 7};

// Builds one small-font text block per page, each naming its own page number, so the page contents
// differ from page to page.
std::vector<std::string> pages_of(int n) {
    std::vector<std::string> pages;
    for (int p = 1; p <= n; ++p) {
        pages.push_back(text_block(PdfFont::small, 22, 820, "strona " + std::to_string(p), 100));
    }
    return pages;
}

// Counts every occurrence of part, overlapping ones included, because each search restarts one
// byte past the last hit rather than past its end.
std::size_t count_of(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

// The cross-reference table read back: object number to offset, for the objects in use; and
// the free numbers.
struct Xref {
    // Kept in a map so the object numbers come out sorted and can be compared directly with an
    // ordered list.
    std::map<int, std::size_t> used;
    std::vector<int> free;
};

// Follows the offset after startxref to the table, then reads subsections until the trailer
// keyword. Each subsection starts with a "first count" header line, followed by count entries of
// exactly 20 bytes: ten-digit offset, a blank, five-digit generation, a blank, the type letter at
// index 17, and CR LF.
Xref read_xref(const std::string& pdf) {
    Xref x;
    const std::size_t start = pdf.rfind("startxref\n");
    EXPECT_NE(start, std::string::npos);
    // The offset 10 skips the text "startxref\n" itself.
    std::size_t pos = std::strtoul(pdf.c_str() + start + 10, nullptr, 10);
    EXPECT_EQ(pdf.compare(pos, 5, "xref\n"), 0);
    pos += 5;
    while (pdf.compare(pos, 7, "trailer") != 0) {
        char* end = nullptr;
        const int first = static_cast<int>(std::strtol(pdf.c_str() + pos, &end, 10));
        const int count = static_cast<int>(std::strtol(end, &end, 10));
        // The 1 steps over the single line-end byte after the count.
        pos = static_cast<std::size_t>(end - pdf.c_str()) + 1;
        for (int n = first; n < first + count; ++n, pos += 20) {
            const std::string entry = pdf.substr(pos, 20);
            EXPECT_EQ(entry.substr(18), "\r\n");
            // 'n' marks an object in use; any other entry must be the standard free entry.
            if (entry[17] == 'n') {
                x.used[n] = std::strtoul(entry.c_str(), nullptr, 10);
            } else {
                EXPECT_EQ(entry, "0000000000 65535 f\r\n");
                x.free.push_back(n);
            }
        }
    }
    return x;
}

// The header takes exactly 16 bytes, so the information object starts at offset 16 and the first
// page's content stream follows it directly.
TEST(PdfDocument, HeaderAndInformationBytes) {
    const std::string pdf = write_pdf_document(pages_of(1), "", kCreated);
    EXPECT_EQ(pdf.substr(0, 16), std::string("%PDF-1.4\n%\xC0\xC8\xCC\xD2\r\n", 16));
    const std::string info =
        "1 0 obj\n<<\n/Title (Faktura w formacie PDF)\n/Author (TRELBOK)\n"
        "/Creator (TRELBOK)\n/Producer (VAT TO PDF)\n"
        "/CreationDate (D:20260315090507+01'00')\n>>\nendobj\n";
    EXPECT_EQ(pdf.substr(16, info.size()), info);
    // The page's content follows at once.
    const std::string contents = "401 0 obj\n<< /Length        53>>stream\n  BT\n";
    EXPECT_EQ(pdf.substr(16 + info.size(), contents.size()), contents);
    EXPECT_EQ(pdf.substr(pdf.size() - 6), "%%EOF\n");
}

// Each used entry must point exactly at its object's "N 0 obj" line.
TEST(PdfDocument, CrossReferencePointsAtEveryObject) {
    for (bool logo : {false, true}) {
        SCOPED_TRACE(logo ? "logo" : "no logo");
        const std::string image = logo ? std::string(kLogoBytes, '\x7F') : std::string();
        const std::string pdf = write_pdf_document(pages_of(3), image, kCreated);
        const Xref x = read_xref(pdf);
        for (const auto& [n, offset] : x.used) {
            const std::string head = std::to_string(n) + " 0 obj\n";
            EXPECT_EQ(pdf.compare(offset, head.size(), head), 0) << n;
        }
        std::vector<int> numbers;
        for (const auto& entry : x.used) numbers.push_back(entry.first);
        // With 3 pages, the pages are 101 to 103, their contents 401 to 403, and 701 is the viewer
        // preferences; 7 and 9 are the fonts. Object 6, the image, exists only with a logo.
        // Numbers 0 and 4 are always free.
        std::vector<int> expected = {1, 2, 3, 5, 7, 8, 9, 101, 102, 103, 401, 402, 403, 701};
        if (logo) expected.insert(expected.begin() + 4, 6);
        EXPECT_EQ(numbers, expected);
        EXPECT_EQ(x.free, logo ? (std::vector<int>{0, 4}) : (std::vector<int>{0, 4, 6}));
        // The size is the highest object number plus one: 701 + 1 = 702.
        EXPECT_NE(pdf.find("trailer\n<<\n/Size 702\n/Info 1 0 R\n/Root 2 0 R\n"),
                  std::string::npos);
        EXPECT_NE(pdf.find("/Count 3\n/Kids [101 0 R 102 0 R 103 0 R]\n"), std::string::npos);
    }
}

// The length counts only the data between "stream\n" and "\nendstream", leaving out the line end
// before endstream. Only content streams open with "<< /Length"; the image object's dictionary
// starts with a line break, so the count stays at 2 for 2 pages.
TEST(PdfDocument, StreamLengthEndsTheDataBeforeTheLastLineEnd) {
    for (bool logo : {false, true}) {
        SCOPED_TRACE(logo ? "logo" : "no logo");
        const std::string image = logo ? std::string(kLogoBytes, '\x7F') : std::string();
        const std::string pdf = write_pdf_document(pages_of(2), image, kCreated);
        std::size_t streams = 0;
        for (std::size_t at = pdf.find("<< /Length"); at != std::string::npos;
             at = pdf.find("<< /Length", at + 1)) {
            ++streams;
            const std::size_t length = std::strtoul(pdf.c_str() + at + 10, nullptr, 10);
            // The 9 is the length of ">>stream\n".
            const std::size_t data = pdf.find(">>stream\n", at) + 9;
            EXPECT_EQ(pdf.compare(data + length, 10, "\nendstream"), 0);
        }
        EXPECT_EQ(streams, 2u);
        const std::size_t page1 = pdf.find("401 0 obj\n");
        const std::size_t page2 = pdf.find("402 0 obj\n");
        EXPECT_EQ(pdf.substr(page1, page2 - page1).find("/X2 Do") != std::string::npos, logo);
        EXPECT_EQ(pdf.find("/X2 Do", page2), std::string::npos);  // page 1 only
        // With the logo, the X2 resource naming object 6 appears twice for these two pages;
        // without it, it never appears.
        EXPECT_EQ(count_of(pdf, "/XObject\n<<\n/X2 6 0 R\n>>\n"), logo ? 2u : 0u);
    }
}

// The length is 659 × 144 pixels × 3 RGB bytes = 284688, which is kLogoBytes. The last byte is
// changed so that a copy that is shifted or cut short at its end fails the comparison.
TEST(PdfDocument, LogoImageObject) {
    std::string image(kLogoBytes, '\x10');
    image.back() = '\x20';
    const std::string pdf = write_pdf_document(pages_of(1), image, kCreated);
    const std::string head =
        "6 0 obj\n<<\n/Type /XObject\n/Subtype /Image\n/ColorSpace /DeviceRGB\n"
        "/Length     284688\n/Width 659\n/Height 144\n/BitsPerComponent 8\n>>\nstream\n";
    const std::size_t at = pdf.find(head);
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(pdf.compare(at + head.size(), image.size(), image), 0);
    EXPECT_EQ(pdf.compare(at + head.size() + image.size(), 18, "\nendstream\nendobj\n"), 0);
}

// Character codes 32 to 255 give 224 widths. At 16 to a line that makes 14 lines: 13 end in a
// newline, and the last ends with the closing bracket.
TEST(PdfDocument, FontsHaveTheirWidthsSixteenToALine) {
    const std::string pdf = write_pdf_document(pages_of(1), "", kCreated);
    for (const auto& [object, width] : {std::pair{"7 0 obj", "775"}, std::pair{"9 0 obj", "467"}}) {
        const std::size_t at = pdf.find(object);
        ASSERT_NE(at, std::string::npos);
        const std::string font = pdf.substr(at, pdf.find("endobj", at) - at);
        EXPECT_EQ(count_of(font, width), 224u);
        EXPECT_EQ(count_of(font, std::string(width) + "\n"), 13u);  // 14 lines
        EXPECT_NE(font.find(std::string(width) + "]\n/Encoding /StandardEncoding\n"),
                  std::string::npos);
        EXPECT_NE(font.find("/BaseFont /CourierNew\n/FirstChar 32\n/LastChar 255\n"),
                  std::string::npos);
    }
}

// Pages are numbered 100 + n. Contents start at 401, or at 101 + pages once the pages reach 301,
// and run on consecutively from there. The viewer preferences take the next number after the last
// contents, but never less than 701.
TEST(PdfDocument, ObjectNumbersPastThreeHundredPagesDoNotCollide) {
    struct Case {
        int pages;
        int first_contents;
        int last_page;
        int last_contents;
        int viewer_preferences;
    };
    const Case cases[] = {
        {1, 401, 101, 401, 701},
        {300, 401, 400, 700, 701},  // the most the old numbering holds
        {301, 402, 401, 702, 703},
        {500, 601, 600, 1100, 1101},
    };
    for (const Case& c : cases) {
        const PdfObjectNumbers n(c.pages);
        EXPECT_EQ(n.contents(1), c.first_contents) << c.pages;
        EXPECT_EQ(n.page(c.pages), c.last_page) << c.pages;
        EXPECT_EQ(n.contents(c.pages), c.last_contents) << c.pages;
        EXPECT_EQ(n.viewer_preferences(), c.viewer_preferences) << c.pages;
    }
    const std::string pdf = write_pdf_document(pages_of(301), "", kCreated);
    const Xref x = read_xref(pdf);
    // 7 fixed objects (1, 2, 3, 5, 7, 8, 9), one page and one contents object per page, and the
    // viewer preferences. For 301 pages that is 610 objects, and the size is 703 + 1.
    EXPECT_EQ(x.used.size(), 7u + 2 * 301 + 1);
    EXPECT_NE(pdf.find("/Size 704\n"), std::string::npos);
}

}  // namespace
}  // namespace vq5::output
