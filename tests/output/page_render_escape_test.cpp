// The sequences of a report file as the page-printer rendering reads them: every PCL command
// it knows with its value and length, those it only accepts, how much of an unknown one is
// dropped (never a line end), the image command's fields, and the Polish letters of the
// overstrike triples.
#include "output/page_render_escape.h"

#include <gtest/gtest.h>

#include "output/page_render_overstrike.h"
#include "output/pdf_printer_codes.h"

namespace vq5::output {
namespace {

TEST(PageEscape, RecognisedSequences) {
    struct Case {
        std::string_view bytes;  // the sequence and what follows it
        PageCommand command;
        long value;
        std::size_t length;
    };
    const Case cases[] = {
        {"\x1B&l1Oabc", PageCommand::orientation, 1, 5},
        {"\x1B&l0O", PageCommand::orientation, 0, 5},
        {"\x1B&d@x", PageCommand::underline_off, 0, 4},
        {"\x1B&d1Dx", PageCommand::underline, 1, 5},
        {"\x1B&dDx", PageCommand::underline, 0, 4},
        {"\x1B&k2Gx", PageCommand::accepted, 2, 5},
        {"\x1B&k9Zx", PageCommand::accepted, 9, 5},
        {"\x1B(10Ux", PageCommand::accepted, 10, 5},
        {"\x1B(s0Px", PageCommand::accepted, 0, 5},
        {"\x1B(s20Hx", PageCommand::pitch, 20, 6},
        {"\x1B(s10Vx", PageCommand::point_size, 10, 6},
        {"\x1B(s1Sx", PageCommand::style, 1, 5},
        {"\x1B(s3Bx", PageCommand::weight, 3, 5},
        {"\x1B(s4101Tx", PageCommand::accepted, 4101, 8},
        {"\x1B(s2Qx", PageCommand::accepted, 2, 5},
        // A long run of digits still belongs to the sequence; its value stops growing.
        {"\x1B(s0000000012Hx", PageCommand::pitch, 12, 14},
        {"\x1B(s12345678901Vx", PageCommand::point_size, 999999, 15},
    };
    for (const Case& c : cases) {
        const PageEscape e = decode_escape(c.bytes);
        ASSERT_TRUE(e.command) << c.bytes.substr(1);
        EXPECT_EQ(*e.command, c.command) << c.bytes.substr(1);
        EXPECT_EQ(e.value, c.value) << c.bytes.substr(1);
        EXPECT_EQ(e.length, c.length) << c.bytes.substr(1);
    }
}

TEST(PageEscape, TheListingSetUpIsRecognisedSequenceBySequence) {
    std::string_view setup = kPclSmallHeader;
    int sequences = 0;
    while (!setup.empty()) {
        const PageEscape e = decode_escape(setup);
        ASSERT_TRUE(e.command) << setup;
        setup.remove_prefix(e.length);
        ++sequences;
    }
    EXPECT_EQ(sequences, 9);
}

TEST(PageEscape, UnknownSequencesDropWhatTheyAre) {
    struct Case {
        const char* name;
        std::string_view bytes;
        std::size_t dropped;
    };
    const Case cases[] = {
        // The Epson set-up of the dot-matrix reports: three bytes each.
        {"Epson line spacing", "\x1B\x33\x20\r\n", 3},
        {"Epson print mode", "\x1B!\x05\r\n", 3},
        {"Epson large print before text", "\x1B!!FAKTURA", 3},
        // PCL the page printer does not use, whole, parameters combined or not.
        {"PCL left margin", "\x1B&a10Lx", 6},
        {"PCL pitch with decimals", "\x1B(s16.67Hx", 9},
        {"PCL combined parameters", "\x1B(s0p20h10V1", 11},
        {"PCL other command of a known group", "\x1B(s3Xx", 5},
        {"a known group followed by a digit", "\x1B&10Lx", 5},
        // Anything else: the ESC alone, the rest prints.
        {"ESC and a letter",
         "\x1B"
         "Eabc",
         1},
        {"ESC at the end", "\x1B", 1},
        // Line ends keep their meaning inside a damaged sequence.
        {"ESC before CR", "\x1B\r\n", 1},
        {"group cut by CR", "\x1B(\r\n", 1},
        {"value cut by CR", "\x1B(s12\r\n", 1},
        {"Epson cut by CR", "\x1B\x33\r\n", 1},
        {"command is a form feed", "\x1B&k\x0C", 1},
    };
    for (const Case& c : cases) {
        const PageEscape e = decode_escape(c.bytes);
        EXPECT_FALSE(e.command) << c.name;
        EXPECT_EQ(e.length, c.dropped) << c.name;
    }
}

TEST(PageEscape, ImageCommand) {
    const std::string_view command = "\x1BI;logo.bmp;100;100;600;300\r\nDalej";
    ASSERT_TRUE(is_image_command(command));
    PageImage image = decode_image(command);
    EXPECT_TRUE(image.complete);
    EXPECT_EQ(image.length, command.find("Dalej"));
    std::optional<PagePicture> p = image_picture(image);
    ASSERT_TRUE(p);
    EXPECT_EQ(p->file, "logo.bmp");
    EXPECT_EQ(p->left, 100);
    EXPECT_EQ(p->top, 100);
    EXPECT_EQ(p->right, 600);
    EXPECT_EQ(p->bottom, 300);

    // Without LF the command ends at its CR; without CR it runs to the end and is not complete.
    EXPECT_EQ(decode_image("\x1BI;a.bmp;1;2;3;4\rX").length, 17u);
    image = decode_image("\x1BI;a.bmp;1;2");
    EXPECT_FALSE(image.complete);
    EXPECT_EQ(image.length, 12u);

    struct Case {
        const char* name;
        std::string_view bytes;
    };
    const Case nothing_drawn[] = {
        {"five fields", "\x1BI;logo.bmp;1;2;3\r\n"},
        {"empty file name", "\x1BI;;1;2;3;4\r\n"},
        {"blank file name", "\x1BI;  ;1;2;3;4\r\n"},
    };
    for (const Case& c : nothing_drawn) {
        EXPECT_FALSE(image_picture(decode_image(c.bytes))) << c.name;
    }
    EXPECT_FALSE(is_image_command("\x1Bi;logo.bmp"));
}

TEST(PageOverstrike, PolishLettersFromTriples) {
    struct Case {
        char letter;
        char mark;
        std::string_view printed;
    };
    const Case cases[] = {
        {'a', ',', "\xA5"},
        {'A', ',', "\xA4"},
        {'c', '\'', "\x86"},
        {'C', '\'', "\x8F"},
        {'e', ',', "\xA9"},
        {'E', ',', "\xA8"},
        {'l', '/', "\x88"},
        {'L', '/', "\x9D"},
        {'n', '\'', "\xE4"},
        {'N', '\'', "\xE3"},
        {'o', '\'', "\xA2"},
        {'O', '\'', "\xE0"},
        {'s', '\'', "\x98"},
        {'S', '\'', "\x97"},
        // The mark does not matter for these letters.
        {'a', 'x', "\xA5"},
        {'L', '-', "\x9D"},
        // z and Z: the full stop decides, the capital the other way round.
        {'z', '.', "\xBE"},
        {'z', '\'', "\xAB"},
        {'Z', '.', "\x8D"},
        {'Z', '-', "\xBD"},
        {'Z', '\'', "\xBD"},
        // Any other letter: both bytes.
        {'x', 'y', "xy"},
        {'_', '_', "__"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(overstrike(c.letter, c.mark), c.printed) << c.letter << c.mark;
    }
}

}  // namespace
}  // namespace vq5::output
