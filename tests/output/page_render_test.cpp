// A report file played on the page printer, read back from what the printer was given: one
// line per CR at one-sixth-inch steps, a new page when less than a line is left, form feeds
// (none for the one that ends a report), the fonts of the PCL sequences and their survival
// across pages, the set-ups of both printer kinds, Polish letters from triples, a range of
// lines, the image command, control bytes as blanks, and sequences cut by the block's end.
#include "output/page_render.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "output/pdf_printer_codes.h"
#include "platform/fs/fs_test_tree.h"

namespace vq5::output {
namespace {

using fs::testing::TestTree;
using print::FontChoice;
using print::PagePrinter;
using print::TextRun;

// One printed line: its page, its top, its text by columns of the cells, and the font of its
// first run.
struct Line {
    std::size_t page = 0;
    double y = 0;
    std::string text;
    FontChoice font;
    double x = 0;  // where it starts
};

class Rendered {
  public:
    Rendered() {
        fs::Result<PagePrinter> p =
            PagePrinter::create({print::TargetKind::file, tree.path("out.pdf")});
        EXPECT_TRUE(p.ok());
        printer.emplace(std::move(p.value()));
        // As W32TYPEFILE prepares the printer.
        printer->set_top_margin(printer->top_margin() + printer->char_height());
        EXPECT_TRUE(printer->start_doc("test").ok());
        printer->set_bottom_margin(printer->page_height() - 2 * printer->top_margin());
        printer->move_to(printer->left_margin(), printer->top_margin());
    }

    void render(const std::string& file, long from = 0, long to = kPageNoLastLine) {
        PageRenderer r(
            *printer,
            [this](std::string_view name) -> std::optional<std::string> {
                return tree.path(std::string(name));
            },
            from, to);
        ASSERT_TRUE(render_blocks(r, [&](std::size_t at) {
            return at < file.size() ? file.substr(at, kPageBlock) : std::string();
        }));
        collect();
    }

    std::size_t pages() const { return printer->document().pages.size(); }
    const std::vector<Line>& lines() const { return lines_; }
    std::vector<std::string> texts() const {
        std::vector<std::string> t;
        for (const Line& l : lines_) t.push_back(l.text);
        return t;
    }

    TestTree tree;
    std::optional<PagePrinter> printer;

  private:
    // Runs of one page and top put together by the cells of the line's first font.
    void collect() {
        const print::PageDocument& doc = printer->document();
        for (std::size_t p = 0; p < doc.pages.size(); ++p) {
            std::map<double, std::vector<const TextRun*>> by_top;
            for (const print::PageItem& item : doc.pages[p].items) {
                if (const auto* run = std::get_if<TextRun>(&item)) by_top[run->y].push_back(run);
            }
            for (const auto& [y, runs] : by_top) {
                Line line{p, y, "", doc.fonts.at(runs.front()->font), runs.front()->x};
                const double cell = print::font_char_width(line.font, doc.advance_em);
                for (const TextRun* run : runs) {
                    const auto col = static_cast<std::size_t>((run->x - line.x) / cell + 0.5);
                    if (line.text.size() < col) line.text.resize(col, ' ');
                    line.text.replace(col, run->bytes.size(), run->bytes);
                }
                lines_.push_back(line);
            }
        }
    }
    std::vector<Line> lines_;
};

// A 1 x 1 bitmap of 24 bits.
std::string one_pixel_bitmap() {
    std::string bmp(58, '\0');
    const unsigned char header[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40,
                                    0,   0,   0,  1, 0, 0, 0, 1, 0, 0, 0,  1, 0, 24};
    std::copy(std::begin(header), std::end(header), bmp.begin());
    return bmp;
}

std::string numbered(int first, int last) {
    std::string text;
    for (int i = first; i <= last; ++i) text += "wiersz " + std::to_string(i) + "\r\n";
    return text;
}

TEST(PageRender, LinesAtOneSixthInch) {
    Rendered r;
    r.render("pierwszy\r\ndrugi\r\n\r\nczwarty");
    ASSERT_EQ(r.lines().size(), 3u);
    EXPECT_EQ(r.texts(), (std::vector<std::string>{"pierwszy", "drugi", "czwarty"}));
    EXPECT_DOUBLE_EQ(r.lines()[0].y, 100);  // the top margin grew by the character height
    EXPECT_DOUBLE_EQ(r.lines()[1].y, 200);
    EXPECT_DOUBLE_EQ(r.lines()[2].y, 400);
    EXPECT_DOUBLE_EQ(r.lines()[0].x, 0);
    // Courier New 12 point at 10 characters per inch.
    EXPECT_EQ(r.lines()[0].font, print::default_font());
}

TEST(PageRender, NewPageWhenLessThanALineIsLeft) {
    // Top margin 100, bottom margin 6815 - 200: lines at 100, 200 ... 6500 fit, 65 a page.
    constexpr int kLinesPerPage = 65;
    Rendered r;
    r.render(numbered(1, 2 * kLinesPerPage + 1));
    const std::vector<Line>& lines = r.lines();
    ASSERT_EQ(lines.size(), 2u * kLinesPerPage + 1);
    EXPECT_EQ(lines[kLinesPerPage - 1].page, 0u);
    EXPECT_DOUBLE_EQ(lines[kLinesPerPage - 1].y, 6500);
    EXPECT_EQ(lines[kLinesPerPage].page, 1u);
    EXPECT_DOUBLE_EQ(lines[kLinesPerPage].y, 100);
    EXPECT_EQ(lines[kLinesPerPage].text, "wiersz 66");
    EXPECT_EQ(lines.back().page, 2u);
}

TEST(PageRender, FormFeeds) {
    struct Case {
        const char* name;
        std::string file;
        std::size_t pages;
    };
    const Case cases[] = {
        {"ends a report", "raport\r\n\x0C\r\n", 1},
        {"within the last 7 bytes",
         "raport\r\n\x0C"
         "abcdefg",
         1},
        {"more than 7 bytes follow",
         "raport\r\n\x0C"
         "abcdefgh",
         2},
        {"between pages", "jeden\r\n\x0C\r\ndwa\r\n\x0C\r\ntrzy\r\n", 3},
    };
    for (const Case& c : cases) {
        Rendered r;
        r.render(c.file);
        EXPECT_EQ(r.pages(), c.pages) << c.name;
    }

    // The byte after the form feed prints as a blank and starts no line; the LF after it is
    // another blank.
    Rendered r;
    r.render("jeden\x0C\r\ndwa\r\ntrzy\r\n");
    EXPECT_EQ(r.texts(), (std::vector<std::string>{"jeden", "  dwa", "trzy"}));
    EXPECT_EQ(r.lines()[1].page, 1u);
    EXPECT_DOUBLE_EQ(r.lines()[1].y, 100);
    EXPECT_DOUBLE_EQ(r.lines()[2].y, 200);
}

TEST(PageRender, PclFontsAndTheirSurvivalAcrossPages) {
    Rendered r;
    r.render(
        "\x1B(s20H\x1B(s10Vmaly\r\n"
        "\x1B(s3B\x1B(s1S\x1B&d1Dgruby\x0C\r\n"
        "po stronie\r\n\x1B&d@\x1B(s0B\x1B(s0Szwykly\r\n");
    ASSERT_EQ(r.lines().size(), 4u);
    const FontChoice small = r.lines()[0].font;
    EXPECT_DOUBLE_EQ(small.cpi, 20);
    EXPECT_DOUBLE_EQ(small.points, 10);
    const FontChoice bold = r.lines()[1].font;
    EXPECT_EQ(bold.weight, 600);
    EXPECT_TRUE(bold.italic);
    EXPECT_TRUE(bold.underline);
    // The next page keeps size, pitch, weight, italic and underline.
    EXPECT_EQ(r.lines()[2].page, 1u);
    EXPECT_EQ(r.lines()[2].font, bold);
    const FontChoice plain = r.lines()[3].font;
    EXPECT_EQ(plain.weight, 0);
    EXPECT_FALSE(plain.italic);
    EXPECT_FALSE(plain.underline);
    EXPECT_DOUBLE_EQ(plain.cpi, 20);
}

TEST(PageRender, OrientationTakesTheNextPage) {
    Rendered r;
    r.render("\x1B&l1Opionowo\r\n\x0C\r\npoziomo\r\n\x1B&l0O\x0C\r\npionowo\r\n");
    ASSERT_EQ(r.pages(), 3u);
    const auto& pages = r.printer->document().pages;
    EXPECT_EQ(pages[0].orientation, print::Orientation::portrait);
    EXPECT_EQ(pages[1].orientation, print::Orientation::landscape);
    EXPECT_EQ(pages[2].orientation, print::Orientation::portrait);
}

TEST(PageRender, PrinterSetUps) {
    // The PCL set-up is taken sequence by sequence: nothing of it prints.
    Rendered pcl;
    pcl.render(std::string(kPclSmallHeader) + "\r\nNAGLOWEK\r\n");
    ASSERT_EQ(pcl.lines().size(), 1u);
    EXPECT_EQ(pcl.lines()[0].text, "NAGLOWEK");
    EXPECT_DOUBLE_EQ(pcl.lines()[0].y, 200);
    EXPECT_DOUBLE_EQ(pcl.lines()[0].font.cpi, 20);
    EXPECT_DOUBLE_EQ(pcl.lines()[0].font.points, 10);

    // The Epson set-up is not recognised: it changes nothing and does not print either.
    Rendered epson;
    epson.render(std::string(kEpsonSpacing20) + "\r\n" + std::string(kEpsonSelect05) +
                 "\r\nNAGLOWEK\r\n");
    ASSERT_EQ(epson.lines().size(), 1u);
    EXPECT_EQ(epson.lines()[0].text, "NAGLOWEK");
    EXPECT_DOUBLE_EQ(epson.lines()[0].y, 300);
    EXPECT_EQ(epson.lines()[0].font, print::default_font());
}

TEST(PageRender, OverstrikeTriples) {
    Rendered r;
    r.render("z\x08.z\x08'Z\x08-L\x08/x\x08y G\x08\x08\r\nka\x08,t\r\n\x08'x\r\nkoniec\x08\r\n");
    EXPECT_EQ(r.texts(),
              (std::vector<std::string>{"\xBE\xAB\xBD\x9Dxy G ", "k\xA5t", "'x", "koniec"}));
}

TEST(PageRender, RangeOfLines) {
    Rendered r;
    // The large-print set-up at the head is passed over with the lines before the range.
    r.render(std::string(kPclLargeHeader) + numbered(1, 7), 3, 5);
    EXPECT_EQ(r.texts(), (std::vector<std::string>{"wiersz 3", "wiersz 4", "wiersz 5"}));
    EXPECT_EQ(r.pages(), 1u);
    EXPECT_DOUBLE_EQ(r.lines()[0].y, 100);
    for (const Line& l : r.lines()) EXPECT_DOUBLE_EQ(l.font.cpi, 20);
}

TEST(PageRender, ImageCommand) {
    Rendered r;
    r.tree.file("logo.bmp", one_pixel_bitmap());
    r.render(
        "\x1BI;logo.bmp;100;100;600;300\r\nDalej\r\nNastepny\r\n"
        "\x1BI;brak.bmp;1;2;3;4\r\n\x1BI;logo.bmp;1;2\r\nKoniec\r\n");
    const auto& items = r.printer->document().pages.at(0).items;
    std::vector<print::Picture> pictures;
    for (const auto& item : items) {
        if (const auto* p = std::get_if<print::Picture>(&item)) pictures.push_back(*p);
    }
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_DOUBLE_EQ(pictures[0].left, 100);
    EXPECT_DOUBLE_EQ(pictures[0].top, 100);
    EXPECT_DOUBLE_EQ(pictures[0].right, 600);
    EXPECT_DOUBLE_EQ(pictures[0].bottom, 300);
    // The commands do not count as lines: the text after each goes on on the same line.
    EXPECT_EQ(r.texts(), (std::vector<std::string>{"Dalej", "Nastepny", "Koniec"}));
    EXPECT_DOUBLE_EQ(r.lines()[0].y, 100);
    EXPECT_DOUBLE_EQ(r.lines()[2].y, 300);
}

TEST(PageRender, ControlBytesPrintAsBlanks) {
    Rendered r;
    r.render(
        "a\tb\nc\x01"
        "d\r\n");
    EXPECT_EQ(r.texts(), (std::vector<std::string>{"a b c d"}));
}

TEST(PageRender, SequencesAtTheBlockBoundary) {
    // Lines of 100 bytes; the pitch sequence straddles byte 20000, the triple sits right
    // after it, and an image command crosses the end of the first block.
    std::string file;
    int n = 0;
    const auto add_line = [&](const std::string& head) {
        std::string line = head + "wiersz " + std::to_string(++n);
        line.resize(98, '.');
        file += line + "\r\n";
    };
    while (file.size() < 19800) add_line("");
    file += std::string(19996 - file.size(), '-');
    file += "\x1B(s20Hz\x08.\r\n";
    ++n;
    while (file.size() < 2 * kPageBlock - 150) add_line("");
    file += std::string(2 * kPageBlock - 40 - 20 - file.size(), '=');  // the block ends 20 - 11
    file += "\x1BI;logo.bmp;0;0;10;10" + std::string(40, ' ') + "\r\nPo obrazku\r\n";
    ++n;
    while (file.size() < 3 * kPageBlock + 500) add_line("");

    Rendered r;
    r.tree.file("logo.bmp", one_pixel_bitmap());
    r.render(file);

    std::size_t pictures = 0;
    for (const auto& page : r.printer->document().pages) {
        for (const auto& item : page.items)
            pictures += std::holds_alternative<print::Picture>(item);
    }
    EXPECT_EQ(pictures, 1u);
    // Every line once, in order.
    const std::vector<Line>& lines = r.lines();
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(n));
    int number = 0;
    bool after_pitch = false;
    for (const Line& l : lines) {
        if (l.text.find("wiersz ") != std::string::npos) {
            const int k = std::stoi(l.text.substr(l.text.find("wiersz ") + 7));
            EXPECT_GT(k, number) << l.text;
            number = k;
        }
        if (l.text.rfind(std::string(196, '-'), 0) == 0) {
            EXPECT_EQ(l.text.substr(l.text.size() - 1), "\xBE");
            after_pitch = true;
        } else if (after_pitch) {
            EXPECT_DOUBLE_EQ(l.font.cpi, 20) << l.text;
        }
    }
    EXPECT_TRUE(after_pitch);
}

}  // namespace
}  // namespace vq5::output
