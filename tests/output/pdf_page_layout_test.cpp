// The text objects of a line slot: their exact bytes, the overprint after a CR, the accent
// objects in their order and places, and the narrowing of reports wider than the page.
#include "output/pdf_page_layout.h"

#include <gtest/gtest.h>

#include <string>

namespace vq5::output {
namespace {

TEST(PdfPageLayout, SixtyLinesFromTheTopThirteenPointsApart) {
    EXPECT_EQ(kLinesPerPage, 60);
    EXPECT_EQ(slot_y(0), 820);
    EXPECT_EQ(slot_y(1), 807);
    EXPECT_EQ(slot_y(59), 53);
}

TEST(PdfPageLayout, TextBlockBytes) {
    EXPECT_EQ(text_block(PdfFont::small, 22, 807, "Ilosc {szt}", 100),
              "\n  BT\n    /F2 8 Tf\n     22 807 Td\n (Ilosc {szt}) Tj\n  ET");
    EXPECT_EQ(text_block(PdfFont::large, 23.5, 53, "", 100),
              "\n  BT\n    /F1 16 Tf\n     23.5 53 Td\n () Tj\n  ET");
    // Narrowed: the scale goes with the font.
    EXPECT_EQ(text_block(PdfFont::small, 22, 820, "x", 65.26),
              "\n  BT\n    /F2 8 Tf\n    65.26 Tz\n     22 820 Td\n (x) Tj\n  ET");
}

TEST(PdfPageLayout, AccentObjectsFollowTheLineInTheirOrder) {
    LineEncoder encoder;
    // Capital dot, small acute and ogonek: written small acute, ogonek, capital dot.
    const EncodedLine line = encoder.KODUJ("\xBD\x86\xA5");
    const std::string slot = line_slot(line, 807, 100);

    const auto accent_line = [](std::size_t column, char glyph) {
        std::string text(400, ' ');
        text[column] = glyph;
        return text;
    };
    const std::string expected =
        text_block(PdfFont::small, 22, 807, "Zca", 100) +
        text_block(PdfFont::small, 22, 807, accent_line(1, '\xC2'), 100) +
        text_block(PdfFont::small, 23.5, 807, accent_line(2, '\xCE'), 100) +
        text_block(PdfFont::small, 22, 808, accent_line(0, '\xC7'), 100);
    EXPECT_EQ(slot, expected);
}

TEST(PdfPageLayout, AccentPlacesByKind) {
    struct Case {
        const char* letter;
        double x;
        int y;
        char glyph;
    };
    const Case cases[] = {
        {"\x8F", 22, 501, '\xC2'},    // capital acute a point higher
        {"\x86", 22, 500, '\xC2'},    // small acute
        {"\xA4", 23.5, 500, '\xCE'},  // ogonek at the letter's foot
        {"\xBD", 22, 501, '\xC7'},    // capital dot
        {"\xBE", 22, 500, '\xC7'},    // small dot
    };
    for (const Case& c : cases) {
        LineEncoder encoder;
        const std::string slot = line_slot(encoder.KODUJ(c.letter), 500, 100);
        const std::string accent = text_block(PdfFont::small, c.x, c.y,
                                              std::string(1, c.glyph) + std::string(399, ' '), 100);
        EXPECT_NE(slot.find(accent), std::string::npos) << c.letter;
    }
}

TEST(PdfPageLayout, OverprintedLineIsTwoObjectsAtOnePlace) {
    LineEncoder encoder;
    const std::string slot = line_slot(encoder.KODUJ("RAZEM\r_____"), 600, 100);
    EXPECT_EQ(slot, text_block(PdfFont::small, 22, 600, "RAZEM", 100) +
                        text_block(PdfFont::small, 22, 600, "_____", 100));
}

TEST(PdfPageLayout, WideReportsAreNarrowedToThePrintableWidth) {
    EXPECT_EQ(kPrintableWidth, 551);
    // 147 small characters fit (549.2 points), 148 do not.
    EXPECT_EQ(horizontal_scale(147 * glyph_advance(PdfFont::small)), 100.0);
    const double egg = 226 * glyph_advance(PdfFont::small);  // the egg report's 226 columns
    const double scale = horizontal_scale(egg);
    EXPECT_EQ(scale, 65.25);
    EXPECT_LE(egg * scale / 100, kPrintableWidth);
    EXPECT_GT(egg * (scale + 0.01) / 100, kPrintableWidth);
    // 44 large characters fit.
    EXPECT_EQ(horizontal_scale(44 * glyph_advance(PdfFont::large)), 100.0);
    EXPECT_LT(horizontal_scale(45 * glyph_advance(PdfFont::large)), 100.0);

    // The ogonek keeps its place within its narrowed letter.
    LineEncoder encoder;
    const std::string slot = line_slot(encoder.KODUJ("\xA5"), 500, 50);
    EXPECT_NE(slot.find("     22.75 500 Td"), std::string::npos);
}

TEST(PdfPageLayout, LineWidthTakesTheLongerPartOfAnOverprint) {
    LineEncoder encoder;
    EXPECT_DOUBLE_EQ(line_width(encoder.KODUJ("ab\rabcd")), 4 * glyph_advance(PdfFont::small));
    EXPECT_DOUBLE_EQ(line_width(encoder.KODUJ("a\\b")), 3 * glyph_advance(PdfFont::small));
}

TEST(PdfPageLayout, NumbersWithoutNeedlessDecimals) {
    EXPECT_EQ(pdf_number(22), "22");
    EXPECT_EQ(pdf_number(23.5), "23.5");
    EXPECT_EQ(pdf_number(65.26), "65.26");
    EXPECT_EQ(pdf_number(100), "100");
    EXPECT_EQ(pdf_number(0.001), "0");
}

}  // namespace
}  // namespace vq5::output
