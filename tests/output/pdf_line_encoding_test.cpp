// One report line to PDF string content: the font a line is drawn in and the one it hands on,
// Polish letters as base letters with accent flags in the right columns, and every byte the
// table replaces, drops or escapes.
#include "output/pdf_line_encoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "output/pdf_printer_codes.h"

namespace vq5::output {
namespace {

// Puts the PCL small-font header in front of a line, so that line starts in the small font.
std::string pcl_small(std::string_view rest) {
    return std::string(kPclSmallHeader) + std::string(rest);
}
// Puts the PCL large-font header in front of a line, which makes that line and the next ones
// large.
std::string pcl_large(std::string_view rest) {
    return std::string(kPclLargeHeader) + std::string(rest);
}

// The columns flagged in one accent row.
std::vector<std::size_t> flagged(const EncodedLine& line, Accent accent) {
    // An accent row holds one flag per drawn column; this collects the zero-based columns whose
    // flag is set.
    std::vector<std::size_t> columns;
    const AccentRow& row = line.accents[static_cast<std::size_t>(accent)];
    for (std::size_t c = 0; c < row.size(); ++c) {
        if (row[c]) columns.push_back(c);
    }
    return columns;
}

using Columns = std::vector<std::size_t>;

// The two Polish letters become plain s and c, each flagged with a small acute at its own column.
// The parentheses become braces in the same pass.
TEST(PdfLineEncoding, IloscWithUnitInParenthesesGetsTwoSmallAcutes) {
    LineEncoder encoder;
    const EncodedLine line = encoder.KODUJ("Ilo\x98\x86 (szt)");
    EXPECT_EQ(line.text, "Ilosc {szt}");
    EXPECT_EQ(flagged(line, Accent::small_acute), (Columns{3, 4}));  // the 4th and 5th letter
    for (Accent other :
         {Accent::capital_acute, Accent::ogonek, Accent::capital_dot, Accent::small_dot}) {
        EXPECT_TRUE(flagged(line, other).empty());
    }
}

// Each byte is placed after "xy", so its letter is drawn at column 2. That column must be flagged
// in the accent row listed for the byte.
TEST(PdfLineEncoding, EveryPolishLetterGetsItsBaseAndAccent) {
    struct Case {
        unsigned char byte;
        char base;
        Accent accent;
    };
    const Case cases[] = {
        {0xA4, 'A', Accent::ogonek},        {0xA5, 'a', Accent::ogonek},
        {0xA8, 'E', Accent::ogonek},        {0xA9, 'e', Accent::ogonek},
        {0x8F, 'C', Accent::capital_acute}, {0xE3, 'N', Accent::capital_acute},
        {0xE0, 'O', Accent::capital_acute}, {0x97, 'S', Accent::capital_acute},
        {0x8D, 'Z', Accent::capital_acute}, {0x86, 'c', Accent::small_acute},
        {0xE4, 'n', Accent::small_acute},   {0xA2, 'o', Accent::small_acute},
        {0x98, 's', Accent::small_acute},   {0xAB, 'z', Accent::small_acute},
        {0xBD, 'Z', Accent::capital_dot},   {0xBE, 'z', Accent::small_dot},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.byte));
        LineEncoder encoder;
        // A fresh encoder for each case, so no font is carried over from an earlier line.
        const EncodedLine line = encoder.KODUJ(std::string("xy") + static_cast<char>(c.byte));
        EXPECT_EQ(line.text, std::string("xy") + c.base);
        EXPECT_EQ(flagged(line, c.accent), (Columns{2}));
    }
}

// Both the single byte and its overstrike triple collapse to one replacement byte each. Triples
// with an acute or a comma lose their overstrike. Form feeds and guillemets vanish, and any other
// backspace pair is copied unchanged.
TEST(PdfLineEncoding, BytesTheTableReplacesOrDrops) {
    struct Case {
        const char* name;
        std::string in;
        std::string out;
    };
    const Case cases[] = {
        {"L with stroke", "\x9DL\x08/", "\xE8\xE8"},
        {"l with stroke", "\x88l\x08/", "\xF8\xF8"},
        {"box line to em dash", "\xC4\xC4", "\xD0\xD0"},
        {"guillemets dropped", "\xAEq\xAF", "q"},
        {"parentheses to braces", "f(x)", "f{x}"},
        {"form feed dropped", "\x0Cq\x0C", "q"},
        {"backslash doubled", "a\\b", "a\\\\b"},
        {"overstrike acute dropped", "e\x08'x", "ex"},
        {"overstrike comma and form feed dropped", "a\x08,\x0Cq", "aq"},
        {"overstrike comma dropped", "a\x08,b", "ab"},
        {"other overstrike kept", "x\x08y", "x\x08y"},
        {"trailing blanks removed", "ab   ", "ab"},
        {"short escape kept", "a\x1B&l", "a\x1B&l"},
        {"percentage kept", "50%", "50%"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new encoder for each case keeps the cases independent of one another.
        LineEncoder encoder;
        EXPECT_EQ(encoder.KODUJ(c.in).text, c.out);
    }
}

// The backslash is doubled in the text, yet it counts as one column. So the ogonek belongs to
// column 3, and the five bytes "a\\ba" draw as 4 columns.
TEST(PdfLineEncoding, BackslashCountsOneColumnForTheAccentsAfterIt) {
    LineEncoder encoder;
    const EncodedLine line = encoder.KODUJ("a\\b\xA5");
    EXPECT_EQ(line.text, "a\\\\ba");
    EXPECT_EQ(flagged(line, Accent::ogonek), (Columns{3}));
    EXPECT_EQ(drawn_columns(line.text), 4u);
}

// The carriage return stays in the text, and the columns after it count again from zero. So the
// dotted z is flagged at column 2, not 6.
TEST(PdfLineEncoding, ThePartAfterACrCountsFromTheLineStart) {
    LineEncoder encoder;
    const EncodedLine line = encoder.KODUJ("Zaz\r__\xBE");
    EXPECT_EQ(line.text, "Zaz\r__z");
    EXPECT_EQ(flagged(line, Accent::small_dot), (Columns{2}));
}

// carried_size is the point size handed on to the next line: 8 for small, 16 for large. A prefix
// at the head of a line sets that line's font and the one handed on. Prefixes are taken off only
// at the head, each at most once, in a fixed order.
TEST(PdfLineEncoding, FontOfTheLineAndTheFontItHandsOn) {
    struct Step {
        std::string line;
        PdfFont drawn;
        std::string text;
        int handed_on;
    };
    const std::string small_mid = "a" + std::string(kPclSmallHeader) + "b";
    const std::string large_mid = "a" + std::string(kPclLargeHeader) + "b";
    // One encoder through all the steps, as through the lines of one report.
    const std::string esc05 = std::string(kEpsonSelect05);
    const Step steps[] = {
        {"start", PdfFont::small, "start", 8},  // 8 points before any line
        {pcl_large("Naglowek"), PdfFont::large, "Naglowek", 16},
        {"dalej", PdfFont::large, "dalej", 16},  // carried from the line before
        {esc05 + "cd", PdfFont::small, "cd", 8},
        {std::string(kEpsonSpacing1C) + "ab", PdfFont::large, "ab", 16},
        {"x" + esc05 + "y", PdfFont::large, "xy", 8},  // inside: for the next line only
        {"zz", PdfFont::small, "zz", 8},
        {std::string(kEpsonSelect21) + "A", PdfFont::large, "A", 16},
        {small_mid, PdfFont::large, "ab", 8},
        {std::string(kEpsonSelect11) + "B", PdfFont::large, "B", 16},
        {large_mid, PdfFont::large, "ab", 8},  // a header inside a line turns it small
        {std::string(kEpsonSelect01) + "C", PdfFont::large, "C", 16},
        {pcl_small("maly"), PdfFont::small, "maly", 8},
        // Each prefix once, in order, at the head of what the ones before left.
        {pcl_large(esc05 + "D"), PdfFont::small, "D", 8},
        {std::string(kEpsonSpacing20) + "E", PdfFont::large, "E", 16},
        {pcl_small(std::string(kEpsonSpacing20) + "F"), PdfFont::large, "F", 16},
        // Elsewhere a prefix is text.
        {"F" + std::string(kEpsonSpacing20) + "G", PdfFont::large, "F\x1B\x33 G", 16},
    };
    // A single encoder across all the steps, because the font handed on carries over between KODUJ
    // calls. Reordering the steps changes the expected fonts.
    LineEncoder encoder;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.text);
        const EncodedLine line = encoder.KODUJ(s.line);
        EXPECT_EQ(line.font, s.drawn);
        EXPECT_EQ(line.text, s.text);
        EXPECT_EQ(encoder.carried_size(), s.handed_on);
    }
}

// Each doubled backslash counts once, the ESC byte counts as nothing, and a replacement byte such
// as the last one counts as one column.
TEST(PdfLineEncoding, DrawnColumnsLeaveOutControlBytes) {
    EXPECT_EQ(drawn_columns(""), 0u);
    EXPECT_EQ(drawn_columns("abc"), 3u);
    EXPECT_EQ(drawn_columns("a\\\\b"), 3u);
    EXPECT_EQ(drawn_columns("a\x1Bq\xE8"), 3u);
}

}  // namespace
}  // namespace vq5::output
