// W32TYPEFILE end to end: report files rendered on a page printer whose name is a PDF file,
// read back with poppler's pdfinfo and pdftotext: the listing with the PCL set-up, the same
// with the Epson set-up, Polish letters from overstrike triples as single characters, pages
// from form feeds, a bitmap, the 226 columns of the egg report narrowed onto A4 with nothing cut
// off, the left margin and the line range; printing through FILETOPRINTER with vat.ini's type
// WIN32; a report or a printer that is not there.
#include "output/page_render_typefile.h"

#include <gtest/gtest.h>

#include <regex>

#include "output/page_render_register.h"
#include "output/pdf_printer_codes.h"
#include "output/pdf_test_tools.h"
#include "output/print_session.h"
#include "platform/runtime/cp852.h"

namespace vq5::output {
namespace {

using testing::have_tool;
using testing::PrintSession;
using testing::run_tool;
using testing::split_lines;

// The egg report's 14 columns and their widths: 226 characters with the blanks between.
constexpr int kEggWidths[] = {8, 13, 50, 25, 6, 20, 5, 12, 12, 10, 10, 14, 14, 14};

std::string pad(const std::string& s, int width) {
    std::string out = s;
    out.resize(static_cast<std::size_t>(width), ' ');
    return out;
}

// A listing of the egg report as LISTING writes it: set-up, heading, framed column header,
// rows, footer and the form feed. The name column spells ZOLTKO with its Polish letters, and
// a-ogonek e-ogonek, in triples, which take three bytes for one printed column, so the row is
// padded for what prints.
std::string egg_listing(std::string_view setup, int rows) {
    std::string head;
    std::string rule(226, '=');
    const char* names[] = {"ODB",  "NRD",  "NAZWA", "ADRES", "MAG",   "INDEKS", "JM",
                           "DATA", "CENA", "RD",    "SZT",   "NETTO", "BRUTTO", "ILOSC"};
    for (int c = 0; c < 14; ++c) head += (c ? " " : "") + pad(names[c], kEggWidths[c]);
    std::string text = std::string(setup) + "\r\nFERMA DROBIU SP. Z O.O.\r\n\r\nZalacznik 1\r\n" +
                       rule + "\r\n" + head + "\r\n" + rule + "\r\n";
    for (int r = 1; r <= rows; ++r) {
        std::string row;
        for (int c = 0; c < 14; ++c) {
            std::string cell = "K" + std::to_string(c + 1) + "R" + std::to_string(r);
            if (c == 2) {
                cell = "Z\x08-O\x08'L\x08/TKO a\x08,e\x08, " + std::to_string(r);
                cell += std::string(
                    static_cast<std::size_t>(kEggWidths[c]) - 10 - std::to_string(r).size(), ' ');
            } else {
                cell = pad(cell, kEggWidths[c]);
            }
            row += (c ? " " : "") + cell;
        }
        text += row + "\r\n";
    }
    text += rule + "\r\n" + head + "\r\n" + rule +
            "\r\n\r\n\r\n\r\nSporzadzil(a): ADAM .....\r\n\x0C\r\n";
    return text;
}

struct PageTypeFileTest : ::testing::Test {
    PrintSession p;

    void SetUp() override {
        if (!have_tool("pdftotext") || !have_tool("pdfinfo")) {
            GTEST_SKIP() << "pdftotext or pdfinfo is not installed";
        }
        register_page_print_procedures(p.s().procedures());
    }

    bool print(const std::string& report, int margin = 0, long from = 0, long to = 999999) {
        p.tree().file("rob/wydruk01.prn", report);
        return W32TYPEFILE(p.s(), "rob\\wydruk01.prn", "wydruk.pdf", margin, from, to);
    }
    std::string pdf() const { return p.path("wydruk.pdf"); }
    int pages() const {
        const std::string info = run_tool("pdfinfo '" + pdf() + "'").out;
        std::smatch m;
        return std::regex_search(info, m, std::regex("Pages:\\s+(\\d+)")) ? std::stoi(m[1]) : -1;
    }
    // The text of each page, line by line, as pdftotext -layout lays it out.
    std::vector<std::vector<std::string>> text() const {
        const std::string all = run_tool("pdftotext -layout '" + pdf() + "' -").out;
        std::vector<std::vector<std::string>> result;
        std::size_t start = 0;
        for (std::size_t ff; (ff = all.find('\f', start)) != std::string::npos; start = ff + 1) {
            result.push_back(split_lines(all.substr(start, ff - start)));
        }
        return result;
    }
    // The left edge of the first word, in PDF points.
    double first_word_left() const {
        const std::string boxes = run_tool("pdftotext -bbox '" + pdf() + "' -").out;
        std::smatch m;
        return std::regex_search(boxes, m, std::regex("<word xMin=\"([0-9.]+)\"")) ? std::stod(m[1])
                                                                                   : -1;
    }
};

// The words of a line, blanks of any length between them.
std::vector<std::string> words(const std::string& line) {
    std::vector<std::string> w;
    std::istringstream in(line);
    for (std::string s; in >> s;) w.push_back(s);
    return w;
}

TEST_F(PageTypeFileTest, EggListingWithPclSetUp) {
    // 100 rows and 16 lines around them: 65 lines a page make two pages.
    ASSERT_TRUE(print(egg_listing(kPclSmallHeader, 100)));
    EXPECT_EQ(pages(), 2);
    const auto pages_text = text();
    ASSERT_EQ(pages_text.size(), 2u);
    const std::vector<std::string>& first = pages_text[0];
    // Line 1 is the set-up: nothing of it prints, so the company name is the first text.
    ASSERT_GE(first.size(), 10u);
    EXPECT_EQ(words(first[0]), (std::vector<std::string>{"FERMA", "DROBIU", "SP.", "Z", "O.O."}));
    EXPECT_EQ(words(first[2]), (std::vector<std::string>{"Zalacznik", "1"}));
    EXPECT_EQ(words(first[4]).front(), "ODB");
    EXPECT_EQ(words(first[4]).back(), "ILOSC");
    // The first row whole, the Polish letters single characters, the last column not cut off.
    const std::vector<std::string> row = words(first[6]);
    const std::vector<std::string> expected = {"K1R1",
                                               "K2R1",
                                               cp852_to_utf8("\xBD\xE0\x9DTKO"),
                                               cp852_to_utf8("\xA5\xA9"),
                                               "1",
                                               "K4R1",
                                               "K5R1",
                                               "K6R1",
                                               "K7R1",
                                               "K8R1",
                                               "K9R1",
                                               "K10R1",
                                               "K11R1",
                                               "K12R1",
                                               "K13R1",
                                               "K14R1"};
    EXPECT_EQ(row, expected) << first[6];
    // Rows continue on page 2 in order, and the footer follows the last one.
    bool found_last_row = false;
    for (const std::string& line : pages_text[1]) {
        if (line.find("K14R100") != std::string::npos) found_last_row = true;
    }
    EXPECT_TRUE(found_last_row);
    EXPECT_NE(words(pages_text[1].back()).front(), "");
}

TEST_F(PageTypeFileTest, ListingWithEpsonSetUp) {
    const std::string epson = std::string(kEpsonSpacing20) + "\r\n" + std::string(kEpsonSelect05);
    ASSERT_TRUE(print(egg_listing(epson, 10)));
    EXPECT_EQ(pages(), 1);
    const auto t = text();
    ASSERT_EQ(t.size(), 1u);
    // The two set-up lines print nothing; the name follows them.
    EXPECT_EQ(words(t[0][0]).front(), "FERMA");
    EXPECT_NE(t[0][0].find("FERMA"), std::string::npos);
    bool row = false;
    for (const std::string& line : t[0]) {
        if (line.find("K14R10") != std::string::npos) row = words(line).size() == 16;
    }
    EXPECT_TRUE(row);
}

TEST_F(PageTypeFileTest, FormFeedsMakePages) {
    ASSERT_TRUE(
        print("Strona pierwsza\r\n\x0C\r\nStrona druga\r\n\x0C\r\nStrona trzecia\r\n\x0C\r\n"));
    EXPECT_EQ(pages(), 3);
    const auto t = text();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(words(t[0][0]), (std::vector<std::string>{"Strona", "pierwsza"}));
    EXPECT_EQ(words(t[1][0]), (std::vector<std::string>{"Strona", "druga"}));
    EXPECT_EQ(words(t[2][0]), (std::vector<std::string>{"Strona", "trzecia"}));
}

TEST_F(PageTypeFileTest, TriplesPrintAsPolishLetters) {
    ASSERT_TRUE(
        print("Zaz\x08.o\x08'l\x08/c\x08' ge\x08,s\x08'la\x08, jaz\x08'n\x08'\r\n"
              "Z\x08-O\x08'L\x08/W Z\x08.RE\x08,BY\r\n"));
    const auto t = text();
    ASSERT_EQ(t.size(), 1u);
    ASSERT_GE(t[0].size(), 2u);
    EXPECT_EQ(t[0][0], cp852_to_utf8("Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4"));
    EXPECT_EQ(t[0][1], cp852_to_utf8("\xBD\xE0\x9DW \x8DR\xA8"
                                     "BY"));
}

TEST_F(PageTypeFileTest, BitmapIsDrawnAndTextGoesOn) {
    if (!have_tool("pdfimages")) GTEST_SKIP() << "pdfimages is not installed";
    // 2 x 1 pixels, 24 bits.
    std::string bmp(62, '\0');
    const unsigned char header[] = {'B', 'M', 62, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40,
                                    0,   0,   0,  2, 0, 0, 0, 1, 0, 0, 0,  1, 0, 24};
    std::copy(std::begin(header), std::end(header), bmp.begin());
    p.tree().file("LOGO.BMP", bmp);
    ASSERT_TRUE(print("\x1BI;logo.bmp;100;100;600;300\r\nFaktura nr 1\r\ndruga linia\r\n"));
    const std::string images = run_tool("pdfimages -list '" + pdf() + "'").out;
    EXPECT_NE(images.find("     2     1 "), std::string::npos) << images;
    const auto t = text();
    ASSERT_EQ(t.size(), 1u);
    EXPECT_EQ(words(t[0][0]), (std::vector<std::string>{"Faktura", "nr", "1"}));
}

TEST_F(PageTypeFileTest, LeftMarginAndRange) {
    ASSERT_TRUE(print("jeden\r\ndwa\r\ntrzy\r\n"));
    const double without = first_word_left();
    // The printer's own border (1/6 inch) is the left edge.
    EXPECT_NEAR(without, 12.0, 0.5);
    // 12 device units for each margin character: 20 characters are 240 units, 28.8 points.
    ASSERT_TRUE(print("jeden\r\ndwa\r\ntrzy\r\n", 20));
    EXPECT_NEAR(first_word_left() - without, 28.8, 0.5);

    ASSERT_TRUE(print("jeden\r\ndwa\r\ntrzy\r\ncztery\r\npiec\r\n", 0, 2, 4));
    const auto t = text();
    ASSERT_EQ(t.size(), 1u);
    ASSERT_GE(t[0].size(), 3u);
    EXPECT_EQ(t[0][0], "dwa");
    EXPECT_EQ(t[0][1], "trzy");
    EXPECT_EQ(t[0][2], "cztery");
    for (std::size_t i = 3; i < t[0].size(); ++i) EXPECT_EQ(t[0][i], "");
}

TEST_F(PageTypeFileTest, PrintedThroughTheConfiguredWin32Printer) {
    p.configure("wydruk.pdf", "WIN32");
    p.tree().file("rob/wydruk01.prn", "Przez FILETOPRINTER\r\n");
    EXPECT_EQ(p.call("FILETOPRINTER", {Value::text("rob\\wydruk01.prn")}), Value::logical(true));
    EXPECT_EQ(pages(), 1);
    EXPECT_EQ(words(text().at(0).at(0)), (std::vector<std::string>{"Przez", "FILETOPRINTER"}));
}

TEST_F(PageTypeFileTest, MissingReportAndUnknownPrinter) {
    // The open error, then the question whether to try again: no.
    p.keys().press({key::kEnter, 'N'});
    EXPECT_FALSE(W32TYPEFILE(p.s(), "rob\\brak.prn", "wydruk.pdf", 0, 0, 999999));
    EXPECT_FALSE(p.tree().exists("wydruk.pdf"));

    p.tree().file("rob/wydruk01.prn", "x\r\n");
    std::vector<std::string>& seen = p.watch_message_row();
    p.keys().press(key::kEnter);
    EXPECT_FALSE(W32TYPEFILE(p.s(), "rob\\wydruk01.prn", "NIEZNANA", 0, 0, 999999));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), "Cannot Create Printer");

    p.keys().press(key::kEnter);
    EXPECT_FALSE(W32TYPEFILE(p.s(), "rob\\wydruk01.prn", "brak/folderu/x.pdf", 0, 0, 999999));
    EXPECT_EQ(seen.back(), "StartDoc() failed");
    EXPECT_TRUE(p.keys().script_empty());
}

}  // namespace
}  // namespace vq5::output
