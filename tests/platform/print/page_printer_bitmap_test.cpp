// Windows bitmaps read for the page printer: each pixel depth and row order the logos come in
// gives the same picture, and damaged or compressed files are refused instead of drawn wrong.
#include "platform/print/page_printer_bitmap.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace vq5::print {
namespace {

void put16(std::string& s, std::size_t at, std::uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void put32(std::string& s, std::size_t at, std::uint32_t v) {
    put16(s, at, v & 0xFFFF);
    put16(s, at + 2, v >> 16);
}

// A bitmap file with a Windows 3 header: palette and rows as given (rows in file order, each
// already padded to 4 bytes).
std::string bmp(int width, int height, int bits, const std::vector<std::uint32_t>& palette,
                const std::string& rows, std::uint32_t compression = 0) {
    std::string s(54, '\0');
    s[0] = 'B';
    s[1] = 'M';
    const std::size_t pixels_at = 54 + palette.size() * 4;
    put32(s, 2, static_cast<std::uint32_t>(pixels_at + rows.size()));
    put32(s, 10, static_cast<std::uint32_t>(pixels_at));
    put32(s, 14, 40);
    put32(s, 18, static_cast<std::uint32_t>(width));
    put32(s, 22, static_cast<std::uint32_t>(height));
    put16(s, 26, 1);
    put16(s, 28, static_cast<std::uint32_t>(bits));
    put32(s, 30, compression);
    put32(s, 46, static_cast<std::uint32_t>(palette.size()));
    for (const std::uint32_t rgb : palette) {
        s += static_cast<char>(rgb & 0xFF);
        s += static_cast<char>((rgb >> 8) & 0xFF);
        s += static_cast<char>((rgb >> 16) & 0xFF);
        s += '\0';
    }
    return s + rows;
}

std::string bytes(std::initializer_list<int> b) {
    std::string s;
    for (const int v : b) s += static_cast<char>(v);
    return s;
}

constexpr std::uint32_t kRed = 0xFF0000, kGreen = 0x00FF00, kBlue = 0x0000FF, kWhite = 0xFFFFFF;

// The same 2 x 2 picture in every form: top row red, green; bottom row blue, white.
const std::vector<std::uint32_t> kPicture = {kRed, kGreen, kBlue, kWhite};

TEST(PagePrinterBitmap, EveryDepthGivesTheSamePicture) {
    struct Case {
        const char* name;
        std::string file;
    };
    const std::vector<std::uint32_t> palette = {kRed, kGreen, kBlue, kWhite};
    const Case cases[] = {
        // Bottom-up: the file holds the bottom row first.
        {"24 bits", bmp(2, 2, 24, {},
                        bytes({0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0,  //
                               0, 0, 0xFF, 0, 0xFF, 0, 0, 0}))},
        {"24 bits top-down", bmp(2, -2, 24, {},
                                 bytes({0, 0, 0xFF, 0, 0xFF, 0, 0, 0,  //
                                        0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0, 0}))},
        {"32 bits", bmp(2, 2, 32, {},
                        bytes({0xFF, 0, 0, 0x55, 0xFF, 0xFF, 0xFF, 0x55,  //
                               0, 0, 0xFF, 0x55, 0, 0xFF, 0, 0x55}))},
        {"8 bits", bmp(2, 2, 8, palette, bytes({2, 3, 0, 0, 0, 1, 0, 0}))},
        {"4 bits", bmp(2, 2, 4, palette, bytes({0x23, 0, 0, 0, 0x01, 0, 0, 0}))},
        {"16 bits 5-5-5",
         bmp(2, 2, 16, {}, bytes({0x1F, 0x00, 0xFF, 0x7F, 0x00, 0x7C, 0xE0, 0x03}))},
    };
    for (const Case& c : cases) {
        const std::optional<Bitmap> b = decode_bitmap(c.file);
        ASSERT_TRUE(b) << c.name;
        EXPECT_EQ(b->width, 2) << c.name;
        EXPECT_EQ(b->height, 2) << c.name;
        EXPECT_EQ(b->pixels, kPicture) << c.name;
    }
}

TEST(PagePrinterBitmap, OneBitUsesItsPalette) {
    // 9 pixels wide: the row takes two bytes and is padded to four.
    const std::optional<Bitmap> b =
        decode_bitmap(bmp(9, 1, 1, {0x000000, kWhite}, bytes({0xA5, 0x80, 0, 0})));
    ASSERT_TRUE(b);
    const std::vector<std::uint32_t> expected = {kWhite, 0, kWhite, 0,     0,
                                                 kWhite, 0, kWhite, kWhite};
    EXPECT_EQ(b->pixels, expected);
}

TEST(PagePrinterBitmap, RefusesWhatItCannotDraw) {
    const std::string good = bmp(2, 2, 24, {}, std::string(16, '\0'));
    std::string wrong_magic = good;
    wrong_magic[0] = 'X';
    struct Case {
        const char* name;
        std::string file;
    };
    const Case cases[] = {
        {"empty", ""},
        {"not a bitmap", "%PDF-1.4 something else entirely, long enough for a header"},
        {"wrong magic", wrong_magic},
        {"rows cut short", good.substr(0, good.size() - 1)},
        {"run-length compressed", bmp(2, 2, 8, {kRed}, std::string(8, '\0'), 1)},
        {"no width", bmp(0, 2, 24, {}, std::string(16, '\0'))},
        {"no height", bmp(2, 0, 24, {}, "")},
        {"2 bits a pixel", bmp(2, 2, 2, {kRed}, std::string(8, '\0'))},
        {"larger than any logo", bmp(100000, 1, 24, {}, std::string(300000, '\0'))},
    };
    for (const Case& c : cases) EXPECT_FALSE(decode_bitmap(c.file)) << c.name;
    EXPECT_FALSE(read_bitmap("/nonexistent/logo.bmp"));
}

}  // namespace
}  // namespace vq5::print
