// Code page 852 and Unicode: the Polish letters, box drawing and shades on their bytes, a
// table that is one-to-one and agrees with the C library's own converter, the console glyphs
// that keep control bytes off the terminal, and UTF-8 input of any shape.
#include "platform/runtime/cp852.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <cstdio>
#include <set>
#include <string>

namespace vq5 {
namespace {

std::string hex(unsigned b) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", b);
    return text;
}

TEST(Cp852, LettersBoxDrawingAndShadesSitOnTheirBytes) {
    struct Case {
        unsigned char byte;
        char32_t code_point;
    };
    const Case cases[] = {
        // Polish lower case
        {0xA5, 0x0105},
        {0x86, 0x0107},
        {0xA9, 0x0119},
        {0x88, 0x0142},
        {0xE4, 0x0144},
        {0xA2, 0x00F3},
        {0x98, 0x015B},
        {0xAB, 0x017A},
        {0xBE, 0x017C},
        // Polish upper case
        {0xA4, 0x0104},
        {0x8F, 0x0106},
        {0xA8, 0x0118},
        {0x9D, 0x0141},
        {0xE3, 0x0143},
        {0xE0, 0x00D3},
        {0x97, 0x015A},
        {0x8D, 0x0179},
        {0xBD, 0x017B},
        // single lines
        {0xB3, 0x2502},
        {0xC4, 0x2500},
        {0xDA, 0x250C},
        {0xBF, 0x2510},
        {0xC0, 0x2514},
        {0xD9, 0x2518},
        {0xC3, 0x251C},
        {0xB4, 0x2524},
        {0xC2, 0x252C},
        {0xC1, 0x2534},
        {0xC5, 0x253C},
        // double lines
        {0xBA, 0x2551},
        {0xCD, 0x2550},
        {0xC9, 0x2554},
        {0xBB, 0x2557},
        {0xC8, 0x255A},
        {0xBC, 0x255D},
        {0xCC, 0x2560},
        {0xB9, 0x2563},
        {0xCB, 0x2566},
        {0xCA, 0x2569},
        {0xCE, 0x256C},
        // shades and blocks
        {0xB0, 0x2591},
        {0xB1, 0x2592},
        {0xB2, 0x2593},
        {0xDB, 0x2588},
        {0xDC, 0x2584},
        {0xDF, 0x2580},
        // a few others
        {0x80, 0x00C7},
        {0xE1, 0x00DF},
        {0xF5, 0x00A7},
        {0xF8, 0x00B0},
        {0xFE, 0x25A0},
        {0xFF, 0x00A0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(hex(c.byte));
        EXPECT_EQ(cp852_to_unicode(c.byte), c.code_point);
        EXPECT_EQ(unicode_to_cp852(c.code_point), c.byte);
    }
}

TEST(Cp852, AsciiMapsToItself) {
    for (unsigned b = 0; b < 0x80; ++b) {
        EXPECT_EQ(cp852_to_unicode(static_cast<unsigned char>(b)), char32_t{b});
        EXPECT_EQ(unicode_to_cp852(b), static_cast<unsigned char>(b));
    }
}

TEST(Cp852, NoTwoBytesShareACodePoint) {
    std::set<char32_t> seen;
    for (unsigned b = 0; b < 0x100; ++b) {
        const char32_t cp = cp852_to_unicode(static_cast<unsigned char>(b));
        EXPECT_TRUE(seen.insert(cp).second) << hex(b);
        if (b >= 0x80) {
            EXPECT_GE(cp, char32_t{0xA0}) << hex(b);  // no C1 control, no ASCII
        }
    }
}

TEST(Cp852, EveryByteRoundTripsThroughUtf8) {
    std::string all;
    for (unsigned b = 0; b < 0x100; ++b) all.push_back(static_cast<char>(b));
    const std::string utf8 = cp852_to_utf8(all);
    EXPECT_EQ(utf8_to_cp852(utf8), all);
    for (unsigned b = 0x80; b < 0x100; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(utf8_to_cp852(cp852_to_utf8(one)), one) << hex(b);
    }
}

// An independent table: the C library's converter for the same code page.
TEST(Cp852, AgreesWithTheSystemConverter) {
    iconv_t cd = iconv_open("UTF-8", "IBM852");
    if (cd == reinterpret_cast<iconv_t>(-1)) GTEST_SKIP() << "no IBM852 converter installed";
    for (unsigned b = 0x80; b < 0x100; ++b) {
        char in[1] = {static_cast<char>(b)};
        char out[8] = {};
        char* in_ptr = in;
        char* out_ptr = out;
        std::size_t in_left = 1;
        std::size_t out_left = sizeof out;
        ASSERT_NE(iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left), static_cast<std::size_t>(-1))
            << hex(b);
        EXPECT_EQ(std::string(out, out_ptr), cp852_to_utf8(std::string(1, static_cast<char>(b))))
            << hex(b);
    }
    iconv_close(cd);
}

TEST(ConsoleGlyph, NoByteDrawsAsAControlCharacter) {
    for (unsigned b = 0; b < 0x100; ++b) {
        const char32_t glyph = console_glyph(static_cast<unsigned char>(b));
        SCOPED_TRACE(hex(b));
        EXPECT_GE(glyph, char32_t{0x20});
        EXPECT_NE(glyph, char32_t{0x7F});
        EXPECT_FALSE(glyph >= 0x80 && glyph < 0xA0);
        if (b >= 0x20 && b != 0x7F) {
            EXPECT_EQ(glyph, cp852_to_unicode(static_cast<unsigned char>(b)));
        }
    }
}

TEST(ConsoleGlyph, PcGlyphsForControlBytes) {
    struct Case {
        unsigned char byte;
        char32_t glyph;
    };
    const Case cases[] = {
        {0x00, 0x0020}, {0x01, 0x263A}, {0x02, 0x263B}, {0x03, 0x2665}, {0x07, 0x2022},
        {0x0A, 0x25D9}, {0x0C, 0x2640}, {0x0D, 0x266A}, {0x10, 0x25BA}, {0x11, 0x25C4},
        {0x14, 0x00B6}, {0x18, 0x2191}, {0x19, 0x2193}, {0x1A, 0x2192}, {0x1B, 0x2190},
        {0x1E, 0x25B2}, {0x1F, 0x25BC}, {0x7F, 0x2302},
    };
    for (const Case& c : cases) EXPECT_EQ(console_glyph(c.byte), c.glyph) << hex(c.byte);
    // Apart from the blank of 0x00, each control byte has a glyph of its own.
    std::set<char32_t> seen;
    for (unsigned b = 0x01; b < 0x20; ++b) {
        EXPECT_TRUE(seen.insert(console_glyph(static_cast<unsigned char>(b))).second) << hex(b);
    }
    EXPECT_TRUE(seen.insert(console_glyph(0x7F)).second);
}

TEST(Utf8, PolishTextBothWays) {
    // "Zazolc gesla jazn" with its diacritics, and box drawing.
    const std::string cp852 = "Za\xBE\xA2\x88\x86 g\xA9\x98l\xA5 ja\xAB\xE4 \xDA\xC4\xBF";
    const std::string utf8 =
        "Za\u017C\u00F3\u0142\u0107 g\u0119\u015Bl\u0105 ja\u017A\u0144 \u250C\u2500\u2510";
    EXPECT_EQ(cp852_to_utf8(cp852), utf8);
    EXPECT_EQ(utf8_to_cp852(utf8), cp852);
    EXPECT_EQ(cp852_to_utf8("a\r\n\x1B"), "a\r\n\x1B");  // control bytes pass unchanged
}

TEST(Utf8, MalformedAndForeignInputBecomesTheFallback) {
    struct Case {
        std::string utf8;
        std::string expected;
    };
    const Case cases[] = {
        {"\u20AC1", "?1"},    // euro sign: not in the code page
        {"\U0001F600", "?"},  // four-byte character not in the code page
        {"\xC3", "?"},        // cut off at the end
        {"\xE2\x82"
         "A",
         "?A"},                             // cut off inside: one fallback for the piece
        {"\xC0\xAF", "??"},                 // overlong lead byte
        {"\xE0\x80\xAF", "???"},            // overlong three-byte form
        {"\xED\xA0\x80", "???"},            // a surrogate
        {"\xF4\x90\x80\x80", "????"},       // past U+10FFFF
        {"\xF8\x88\x80\x80\x80", "?????"},  // five-byte form
        {"\x80\xBF", "??"},                 // stray continuation bytes
        {"\xFF\xFE", "??"},
        {"a\xC4\x85"
         "b",
         "a\xA5"
         "b"},  // a-ogonek between letters
        {std::string("\0", 1), std::string("\0", 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(cp852_to_utf8(c.utf8));
        EXPECT_EQ(utf8_to_cp852(c.utf8), c.expected);
    }
    EXPECT_EQ(utf8_to_cp852("\xC3 \u20AC", '_'), "_ _");
}

TEST(Utf8, DecodingAnyBytesAlwaysAdvances) {
    // Every pair of bytes and a stretch of pseudo-random input: each step moves on by 1 to 4
    // bytes and never reads past the end.
    for (unsigned a = 0; a < 0x100; ++a) {
        for (unsigned b = 0; b < 0x100; ++b) {
            const std::string text{static_cast<char>(a), static_cast<char>(b)};
            std::size_t steps = 0;
            for (std::size_t pos = 0; pos < text.size(); ++steps) {
                const Utf8Step step = decode_utf8(text, pos);
                ASSERT_GE(step.length, 1u);
                ASSERT_LE(pos + step.length, text.size());
                pos += step.length;
            }
            ASSERT_EQ(utf8_to_cp852(text).size(), steps);
        }
    }
    std::string noise;
    unsigned state = 12345;
    for (int i = 0; i < 4096; ++i) {
        state = state * 1103515245u + 12345u;
        noise.push_back(static_cast<char>(state >> 16));
    }
    EXPECT_LE(utf8_to_cp852(noise).size(), noise.size());
}

TEST(Utf8, DecodeAndAppendAgree) {
    for (char32_t cp : {0x00u, 0x7Fu, 0x80u, 0x7FFu, 0x800u, 0xFFFFu, 0x10000u, 0x10FFFFu}) {
        std::string text;
        append_utf8(text, cp);
        const Utf8Step step = decode_utf8(text, 0);
        EXPECT_TRUE(step.valid);
        EXPECT_EQ(step.code_point, cp);
        EXPECT_EQ(step.length, text.size());
    }
    std::string bad;
    append_utf8(bad, 0xD800);
    append_utf8(bad, 0x110000);
    EXPECT_EQ(bad, "\uFFFD\uFFFD");
}

}  // namespace
}  // namespace vq5
