// The page printer: metrics in device units, the current position through text, lines and
// pages, fonts and orientation kept per page, and the document it prints: a PDF whose pages,
// sheet size and text (Polish letters as single characters, lines in their places) are read
// back with poppler's pdfinfo and pdftotext; printer names that are file paths; nothing left
// behind by a document that was not ended.
#include "platform/print/page_printer.h"

#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/fs_test_tree.h"
#include "platform/print/page_printer_output.h"
#include "platform/runtime/cp852.h"
#include "support/shell.h"

namespace vq5::print {
namespace {

using fs::testing::TestTree;
namespace stdfs = std::filesystem;
using vq5::testing::run_tool;
using vq5::testing::ToolRun;

bool have_poppler() {
    return run_tool("command -v pdftotext && command -v pdfinfo").exit_code == 0;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The pages of a PDF as pdftotext -layout gives them, split at its form feeds.
std::vector<std::string> pdf_pages(const std::string& pdf) {
    const ToolRun text = run_tool("pdftotext -layout '" + pdf + "' -");
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t ff; (ff = text.out.find('\f', start)) != std::string::npos; start = ff + 1) {
        pages.push_back(text.out.substr(start, ff - start));
    }
    return pages;
}

std::string pdfinfo_field(const std::string& pdf, const std::string& field) {
    for (const std::string& line : lines_of(run_tool("pdfinfo '" + pdf + "'").out)) {
        if (line.rfind(field + ":", 0) == 0) {
            const std::size_t value = line.find_first_not_of(' ', field.size() + 1);
            return value == std::string::npos ? "" : line.substr(value);
        }
    }
    return "";
}

class PagePrinterTest : public ::testing::Test {
  protected:
    PagePrinter make(const std::string& pdf_name = "out.pdf") {
        fs::Result<PagePrinter> p = PagePrinter::create({TargetKind::file, tree.path(pdf_name)});
        if (!p) ADD_FAILURE() << p.error().message;
        return std::move(p.value());
    }
    std::string pdf(const std::string& name = "out.pdf") const { return tree.path(name); }

    TestTree tree;
};

TEST_F(PagePrinterTest, MetricsInDeviceUnits) {
    PagePrinter p = make();
    // A4 at 600 units to the inch, less the printer's own border.
    EXPECT_DOUBLE_EQ(p.page_width(), 4960 - 200);
    EXPECT_DOUBLE_EQ(p.page_height(), 7015 - 200);
    EXPECT_DOUBLE_EQ(p.line_height(), 100);
    // Courier New 12 point, 10 characters per inch.
    EXPECT_EQ(p.font().name, "Courier New");
    EXPECT_DOUBLE_EQ(p.char_width(), 60);
    EXPECT_DOUBLE_EQ(p.char_height(), 100);
    FontChoice small = p.font();
    small.cpi = 20;
    small.points = 10;
    p.set_font(small);
    EXPECT_DOUBLE_EQ(p.char_width(), 30);
    EXPECT_NEAR(p.char_height(), 10 * 600 / 72.0, 1e-9);
    // No pitch: the face's own advance at that size (about 0.6 em for the monospaced faces).
    small.cpi = 0;
    p.set_font(small);
    EXPECT_GT(p.char_width(), 0.5 * p.char_height());
    EXPECT_LT(p.char_width(), 0.7 * p.char_height());
}

TEST_F(PagePrinterTest, PositionThroughTextLinesAndPages) {
    PagePrinter p = make();
    p.set_left_margin(24);
    p.set_top_margin(100);
    ASSERT_TRUE(p.start_doc("test").ok());
    EXPECT_DOUBLE_EQ(p.x(), 24);
    EXPECT_DOUBLE_EQ(p.y(), 100);
    p.text("abc");
    EXPECT_DOUBLE_EQ(p.x(), 24 + 3 * 60);
    p.text("   ");  // blanks move on without leaving anything on the page
    EXPECT_DOUBLE_EQ(p.x(), 24 + 6 * 60);
    p.new_line();
    EXPECT_DOUBLE_EQ(p.x(), 24);
    EXPECT_DOUBLE_EQ(p.y(), 200);
    p.text("d");
    p.set_orientation(Orientation::landscape);
    // The page already started keeps its orientation.
    EXPECT_DOUBLE_EQ(p.page_width(), 4760);
    p.new_page();
    EXPECT_DOUBLE_EQ(p.page_width(), 7015 - 200);
    EXPECT_DOUBLE_EQ(p.x(), 24);
    EXPECT_DOUBLE_EQ(p.y(), 100);
    p.text("e");

    const PageDocument& doc = p.document();
    ASSERT_EQ(doc.pages.size(), 2u);
    EXPECT_EQ(doc.pages[0].orientation, Orientation::portrait);
    EXPECT_EQ(doc.pages[1].orientation, Orientation::landscape);
    ASSERT_EQ(doc.pages[0].items.size(), 2u);
    const auto& abc = std::get<TextRun>(doc.pages[0].items[0]);
    const auto& d = std::get<TextRun>(doc.pages[0].items[1]);
    EXPECT_EQ(abc.bytes, "abc");
    EXPECT_DOUBLE_EQ(abc.x, 24);
    EXPECT_DOUBLE_EQ(abc.y, 100);
    EXPECT_DOUBLE_EQ(abc.anchor, 24);
    EXPECT_DOUBLE_EQ(d.y, 200);
    EXPECT_EQ(std::get<TextRun>(doc.pages[1].items[0]).bytes, "e");
    EXPECT_EQ(doc.fonts.size(), 1u);  // one font, kept once
}

TEST_F(PagePrinterTest, PdfPagesAndPolishLetters) {
    if (!have_poppler()) GTEST_SKIP() << "pdftotext or pdfinfo is not installed";
    PagePrinter p = make();
    p.set_top_margin(100);
    ASSERT_TRUE(p.start_doc("Raport").ok());
    // Code page 852: a sentence with every small Polish letter, then the capitals.
    const std::string sentence = "Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4";
    const std::string capitals = "\xA4\x8F\xA8\x9D\xE3\xE0\x97\x8D\xBD";
    p.text(sentence);
    p.new_line();
    p.text(capitals);
    p.new_line();
    p.new_line();
    p.text("po pustym wierszu");
    p.new_page();
    p.text("strona 2");
    ASSERT_TRUE(p.end_doc().ok());

    EXPECT_EQ(pdfinfo_field(pdf(), "Pages"), "2");
    EXPECT_EQ(pdfinfo_field(pdf(), "Title"), "Raport");
    EXPECT_NE(pdfinfo_field(pdf(), "Page size").find("(A4)"), std::string::npos);
    const std::vector<std::string> pages = pdf_pages(pdf());
    ASSERT_EQ(pages.size(), 2u);
    const std::vector<std::string> first = lines_of(pages[0]);
    ASSERT_GE(first.size(), 4u);
    // Each letter one character of the text, not a letter and an accent.
    EXPECT_EQ(first[0], cp852_to_utf8(sentence));
    EXPECT_EQ(first[1], cp852_to_utf8(capitals));
    EXPECT_EQ(first[2], "");
    EXPECT_EQ(first[3], "po pustym wierszu");
    EXPECT_EQ(lines_of(pages[1]).at(0), "strona 2");
}

TEST_F(PagePrinterTest, WideReportIsNarrowedNotCut) {
    if (!have_poppler()) GTEST_SKIP() << "pdftotext or pdfinfo is not installed";
    PagePrinter p = make();
    FontChoice f = p.font();
    f.cpi = 20;
    f.points = 10;
    p.set_font(f);
    ASSERT_TRUE(p.start_doc("wide").ok());
    // 226 columns: a word at the start, the middle and the very end.
    std::string line(226, ' ');
    line.replace(0, 5, "POCZ.");
    line.replace(110, 5, "SROD.");
    line.replace(221, 5, "KONIEC");
    line.resize(226);
    p.text(line);
    ASSERT_TRUE(p.end_doc().ok());
    const std::vector<std::string> pages = pdf_pages(pdf());
    ASSERT_EQ(pages.size(), 1u);
    const std::string text = lines_of(pages[0]).at(0);
    EXPECT_EQ(text.rfind("POCZ.", 0), 0u) << text;
    EXPECT_NE(text.find("SROD."), std::string::npos) << text;
    EXPECT_NE(text.find("KONIE"), std::string::npos) << text;
    // Every glyph lies within the sheet: pdftotext -x/-W crops to the printable part of the
    // page; nothing of the last word may be missing from that part.
    const ToolRun cropped = run_tool("pdftotext -layout -x 0 -y 0 -W 595 -H 842 '" + pdf() + "' -");
    EXPECT_NE(cropped.out.find("KONIE"), std::string::npos) << cropped.out;
}

TEST_F(PagePrinterTest, NoBlankLastSheet) {
    if (!have_poppler()) GTEST_SKIP() << "pdftotext or pdfinfo is not installed";
    PagePrinter p = make();
    ASSERT_TRUE(p.start_doc("x").ok());
    p.text("jedyna strona");
    p.new_page();
    p.text("   ");  // blanks only: nothing to see
    ASSERT_TRUE(p.end_doc().ok());
    EXPECT_EQ(pdfinfo_field(pdf(), "Pages"), "1");

    PagePrinter empty = make("empty.pdf");
    ASSERT_TRUE(empty.start_doc("x").ok());
    ASSERT_TRUE(empty.end_doc().ok());
    // A document with nothing in it still prints its one (empty) page.
    EXPECT_EQ(pdfinfo_field(pdf("empty.pdf"), "Pages"), "1");
}

TEST_F(PagePrinterTest, BitmapsAndPenLinesAreDrawn) {
    if (run_tool("command -v pdftoppm").exit_code != 0) GTEST_SKIP() << "pdftoppm is missing";
    // A 1 x 1 red bitmap stretched over the top left quarter inch of the printable area.
    std::string bmp(58, '\0');
    const unsigned char header[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0,  40,
                                    0,   0,   0,  1, 0, 0, 0, 1, 0, 0, 0,  1, 0, 24, 0};
    std::copy(std::begin(header), std::end(header), bmp.begin());
    bmp[54 + 2] = '\xFF';  // B, G, R
    tree.file("red.bmp", bmp);

    PagePrinter p = make();
    ASSERT_TRUE(p.start_doc("x").ok());
    EXPECT_TRUE(p.draw_bitmap(tree.path("red.bmp"), 0, 0, 150, 150));
    EXPECT_FALSE(p.draw_bitmap(tree.path("missing.bmp"), 0, 0, 150, 150));
    p.set_pen(Pen{20, 0x0000FF});
    p.line(0, 1000, 4760, 1000);
    ASSERT_TRUE(p.end_doc().ok());

    // At 60 pixels to the inch a device unit is 1/10 pixel; the border is 10 pixels.
    const ToolRun shown =
        run_tool("pdftoppm -r 60 -f 1 -l 1 '" + pdf() + "' '" + tree.path("page") + "'");
    ASSERT_EQ(shown.exit_code, 0) << shown.out;
    std::ifstream in(tree.path("page-1.ppm"), std::ios::binary);
    std::string magic;
    int w = 0, h = 0, max = 0;
    in >> magic >> w >> h >> max;
    in.get();
    const std::string pixels((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(w * h * 3));
    const auto at = [&](int x, int y) {
        const std::size_t i = static_cast<std::size_t>((y * w + x) * 3);
        return std::vector<int>{static_cast<unsigned char>(pixels[i]),
                                static_cast<unsigned char>(pixels[i + 1]),
                                static_cast<unsigned char>(pixels[i + 2])};
    };
    EXPECT_EQ(at(15, 15), (std::vector<int>{255, 0, 0}));      // inside the bitmap
    EXPECT_EQ(at(40, 40), (std::vector<int>{255, 255, 255}));  // outside it
    EXPECT_EQ(at(100, 110), (std::vector<int>{0, 0, 255}));    // on the pen line
}

TEST_F(PagePrinterTest, UnendedDocumentLeavesNothing) {
    {
        PagePrinter p = make("kept.pdf");
        ASSERT_TRUE(p.start_doc("x").ok());
        p.text("nie wydrukowane");
    }
    std::vector<std::string> left;
    for (const auto& e : stdfs::directory_iterator(tree.root())) left.push_back(e.path().string());
    EXPECT_TRUE(left.empty()) << left.front();
}

TEST_F(PagePrinterTest, StartFailsWhereNothingCanBeWritten) {
    fs::Result<PagePrinter> p =
        PagePrinter::create({TargetKind::file, tree.path("no/such/folder/out.pdf")});
    ASSERT_TRUE(p.ok());
    EXPECT_FALSE(p.value().start_doc("x").ok());
    EXPECT_FALSE(p.value().end_doc().ok());
}

TEST(PagePrinterOutput, NamesThatAreFiles) {
    struct Case {
        const char* name;
        bool file;
    };
    const Case cases[] = {
        {"raport.pdf", true},      {"C:\\WYDRUKI\\RAPORT.PDF", true},
        {"/tmp/raport", true},     {"wydruki/raport", true},
        {" raport.Pdf ", true},    {"HP_LaserJet", false},
        {"\\\\SERWER\\HP", false}, {"//SERWER/HP", false},
        {"LPT1", false},           {"pdf", false},
    };
    for (const Case& c : cases) EXPECT_EQ(names_pdf_file(c.name), c.file) << c.name;
}

TEST(PagePrinterOutput, FileNamesResolveFromTheDataDirectory) {
    TestTree tree;
    tree.folder("PDF");
    const fs::PathResolver paths(tree.root(), tree.path("local"));
    PrintSystem system([](std::string_view) { return std::optional<std::string>(); }, nullptr);
    fs::Result<PrinterTarget> t = page_printer_target(system, "pdf\\raport.pdf", paths);
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(t.value(), (PrinterTarget{TargetKind::file, tree.path("PDF/raport.pdf")}));
    // A named printer comes from its environment variable here (no spooler is asked).
    PrintSystem named(
        [&](std::string_view v) {
            return v == "VQ5_PRINTER_BIURO" ? std::optional<std::string>(tree.path("biuro.pdf"))
                                            : std::nullopt;
        },
        nullptr);
    fs::Result<PrinterTarget> biuro = page_printer_target(named, "Biuro", paths);
    ASSERT_TRUE(biuro.ok());
    EXPECT_EQ(biuro.value(), (PrinterTarget{TargetKind::file, tree.path("biuro.pdf")}));
}

}  // namespace
}  // namespace vq5::print
