// PDFs of fixture reports read back by independent readers: qpdf checks the file, pdfinfo
// reports version, paper and pages, pdftotext gives the lines back (and shows that the widest
// line of a report fits the page), pdfimages finds the logo.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "db/db_session.h"
#include "output/pdf_conversion.h"
#include "output/pdf_printer_codes.h"
#include "output/pdf_tworz.h"
#include "pdf_test_tools.h"

namespace vq5::output {
namespace {

using db::testing::DbSession;
using testing::have_tool;
using testing::numbered_report;
using testing::report_of;
using testing::run_tool;
using testing::split_lines;
using testing::ToolRun;

const PdfTimestamp kCreated{2026, 3, 15, 12, 0, 37};

// "Zazolc gesla jazn" with its Polish letters, in code page 852: five small acutes, two
// ogoneks and a dot.
const std::string kPolish = "Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4";

struct PdfReaders : ::testing::Test {
    fs::testing::TestTree tree;

    void SetUp() override {
        if (!have_tool("qpdf") || !have_tool("pdfinfo") || !have_tool("pdftotext")) {
            GTEST_SKIP() << "qpdf and poppler-utils are needed";
        }
    }

    std::string write(const std::string& name, const std::string& pdf) {
        tree.file(name, pdf);
        return tree.path(name);
    }

    // Checks the file with qpdf and pdfinfo: PDF 1.4, A4, the page count.
    void expect_valid(const std::string& path, int pages) {
        const ToolRun check = run_tool("qpdf --check '" + path + "'");
        EXPECT_EQ(check.exit_code, 0) << check.out;
        EXPECT_NE(check.out.find("No syntax or stream encoding errors found"), std::string::npos)
            << check.out;
        const ToolRun info = run_tool("pdfinfo '" + path + "'");
        EXPECT_EQ(info.exit_code, 0) << info.out;
        EXPECT_NE(info.out.find("PDF version:     1.4\n"), std::string::npos) << info.out;
        EXPECT_NE(info.out.find("Page size:       595 x 842 pts (A4)\n"), std::string::npos)
            << info.out;
        EXPECT_NE(info.out.find("Pages:           " + std::to_string(pages) + "\n"),
                  std::string::npos)
            << info.out;
    }

    // The lines of some pages as pdftotext gives them, each with its runs of blanks made one
    // and without the empty ones: pdftotext places words by their positions only roughly,
    // and puts blank lines where the lines stand further apart than it expects.
    std::vector<std::string> text(const std::string& path, const std::string& mode, int first = 1,
                                  int last = 1) {
        const ToolRun run = run_tool("pdftotext " + mode + " -f " + std::to_string(first) + " -l " +
                                     std::to_string(last) + " '" + path + "' -");
        EXPECT_EQ(run.exit_code, 0) << run.out;
        std::vector<std::string> lines;
        for (const std::string& raw : split_lines(run.out)) {
            std::string line;
            for (char c : raw) {
                if (c == '\x0C') continue;  // the end of a page
                if (c == ' ' && (line.empty() || line.back() == ' ')) continue;
                line += c;
            }
            if (!line.empty() && line.back() == ' ') line.pop_back();
            if (!line.empty()) lines.push_back(line);
        }
        return lines;
    }
};

TEST_F(PdfReaders, PclReportOnOnePage) {
    const std::string report = report_of(
        {std::string(kPclSmallHeader) + "ZESTAWIENIE SPRZEDAZY", "", "Towar        Ilosc  Cena",
         "Jaja L (100 szt", "back\\slash", std::string(kPclLargeHeader) + "RAZEM 125,00"});
    const std::string path = write("a.pdf", report_to_pdf(report, "", kCreated));
    expect_valid(path, 1);
    // The unclosed " (100 " heading is closed, over the blank after it.
    EXPECT_EQ(text(path, "-layout"),
              (std::vector<std::string>{"ZESTAWIENIE SPRZEDAZY", "Towar Ilosc Cena",
                                        "Jaja L {100}szt", "back\\slash", "RAZEM 125,00"}));
}

// pdftotext knows nothing of an accent drawn over a letter by another text object: with
// -layout the accents, lying over the letters, break the line into pieces. In content order
// (-raw) a line comes back whole with its base letters (L with stroke as itself), and its
// accents follow it as glyphs of their own, one line per kind.
TEST_F(PdfReaders, PolishLettersComeBackAsBaseLettersFollowedByTheirAccents) {
    const std::string report = report_of({kPolish, "\x8F\x9D\xA8", "koniec \xC4\xC4"});
    const std::string path = write("a.pdf", report_to_pdf(report, "", kCreated));
    expect_valid(path, 1);
    const std::vector<std::string> raw = text(path, "-raw");
    // UTF-8 of what pdftotext makes of the glyphs.
    const std::string lslash = "\xC5\x82", Lslash = "\xC5\x81", emdash = "\xE2\x80\x94";
    const std::string acute = "\xC2\xB4", ogonek = "\xCB\x9B", dot = "\xCB\x99";

    // The base lines whole, in order; the accents of each between it and the next.
    const std::vector<std::string> bases = {"Zazo" + lslash + "c gesla jazn", "C" + Lslash + "E",
                                            "koniec " + emdash + emdash};
    std::vector<std::size_t> at;
    for (const std::string& base : bases) {
        const auto found = std::find(raw.begin(), raw.end(), base);
        ASSERT_NE(found, raw.end()) << base;
        at.push_back(static_cast<std::size_t>(found - raw.begin()));
    }
    EXPECT_EQ(at[0], 0u);
    EXPECT_EQ(at[2], raw.size() - 1);
    const auto accents_between = [&](std::size_t from, std::size_t to, const std::string& glyph) {
        std::size_t n = 0;
        for (std::size_t i = from + 1; i < to; ++i) {
            for (std::size_t p = raw[i].find(glyph); p != std::string::npos;
                 p = raw[i].find(glyph, p + 1)) {
                ++n;
            }
        }
        return n;
    };
    EXPECT_EQ(accents_between(at[0], at[1], acute), 5u);
    EXPECT_EQ(accents_between(at[0], at[1], ogonek), 2u);
    EXPECT_EQ(accents_between(at[0], at[1], dot), 1u);
    EXPECT_EQ(accents_between(at[1], at[2], acute), 1u);
    EXPECT_EQ(accents_between(at[1], at[2], ogonek), 1u);
    EXPECT_EQ(accents_between(at[1], at[2], dot), 0u);
}

TEST_F(PdfReaders, SixtyOneLinesMakeTwoPages) {
    const std::string path = write("a.pdf", report_to_pdf(numbered_report(61), "", kCreated));
    expect_valid(path, 2);
    const std::vector<std::string> page1 = text(path, "-layout", 1, 1);
    ASSERT_EQ(page1.size(), 60u);
    EXPECT_EQ(page1.front(), "wiersz 1");
    EXPECT_EQ(page1.back(), "wiersz 60");
    EXPECT_EQ(text(path, "-layout", 2, 2), (std::vector<std::string>{"wiersz 61"}));
}

TEST_F(PdfReaders, MoreThanThreeHundredPages) {
    const std::string path =
        write("a.pdf", report_to_pdf(numbered_report(60 * 301 + 1), "", kCreated));
    expect_valid(path, 302);
    EXPECT_EQ(text(path, "-layout", 302, 302), (std::vector<std::string>{"wiersz 18061"}));
}

TEST_F(PdfReaders, EmptyReportGivesOneEmptyPage) {
    const std::string path = write("a.pdf", report_to_pdf("", "", kCreated));
    expect_valid(path, 1);
    EXPECT_TRUE(text(path, "-layout").empty());
}

TEST_F(PdfReaders, WideReportIsNarrowedToFitThePage) {
    // The egg report's listing: 226 columns in the small font.
    std::string wide;
    for (int i = 0; i < 226; ++i) wide += static_cast<char>('0' + i % 10);
    const std::string report =
        report_of({std::string(kPclSmallHeader), wide, "Ilo\x98\x86 (szt)", "krotki"});
    const std::string path = write("a.pdf", report_to_pdf(report, "", kCreated));
    expect_valid(path, 1);
    const std::vector<std::string> lines = text(path, "-layout");
    EXPECT_NE(std::find(lines.begin(), lines.end(), wide), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "krotki"), lines.end());

    // Every word's box ends within the right margin.
    const ToolRun boxes = run_tool("pdftotext -bbox '" + path + "' -");
    ASSERT_EQ(boxes.exit_code, 0);
    double right = 0;
    for (std::size_t at = boxes.out.find("xMax=\""); at != std::string::npos;
         at = boxes.out.find("xMax=\"", at + 1)) {
        right = std::max(right, std::atof(boxes.out.c_str() + at + 6));
    }
    EXPECT_GT(right, 570.0);
    EXPECT_LE(right, 595.0 - 22.0);
}

TEST_F(PdfReaders, EpsonReportWithLogoThroughTworzPdf) {
    if (!have_tool("pdfimages")) GTEST_SKIP() << "pdfimages is needed";
    DbSession d;
    d.s().vars().set("PLIK", Value::text("rob\\wydruk01.prn"));
    d.s().vars().set("STACJA", Value::number(1));
    d.s().vars().set("M_DRUKARKA", Value::text("EPSON"));
    // The egg report's set-up lines, then 70 lines.
    std::vector<std::string> lines = {std::string(kEpsonSpacing) + " ",
                                      std::string(kEpsonSelect05)};
    for (int i = 1; i <= 70; ++i) lines.push_back("pozycja " + std::to_string(i));
    d.tree().file("rob/wydruk01.prn", report_of(lines));
    d.tree().file("LOGO.data", std::string(kLogoBytes, '\x40'));

    ASSERT_EQ(TWORZ_PDF(d.s(), "jaja"), "PDF\\jaja.PDF");
    const std::string path = d.path("PDF/jaja.PDF");
    expect_valid(path, 2);
    const ToolRun images = run_tool("pdfimages -list '" + path + "'");
    EXPECT_EQ(images.exit_code, 0);
    const std::vector<std::string> list = split_lines(images.out);
    ASSERT_EQ(list.size(), 3u) << images.out;  // two heading lines, one image
    EXPECT_NE(list[2].find("image     659   144  rgb     3   8"), std::string::npos) << list[2];
    // The ESC 3 parameter blank of the first line stays; the rest comes back line by line.
    const std::vector<std::string> page2 = text(path, "-layout", 2, 2);
    EXPECT_EQ(page2.front(), "pozycja 59");
    EXPECT_EQ(page2.back(), "pozycja 70");
}

}  // namespace
}  // namespace vq5::output
