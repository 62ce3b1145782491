// Terminal key sequences as the console's key codes: xterm, SS3 and Linux-console forms of
// the arrows, Page keys and F-keys with their modifiers, Alt with a letter, UTF-8 letters as
// code page bytes, a lone Esc only once no more bytes come, and sequences cut between reads.
#include "platform/console/key_decoder.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/console/key_codes.h"

namespace vq5 {
namespace {

std::vector<int> decode_all(std::string_view bytes) {
    KeyDecoder d;
    d.feed(bytes);
    std::vector<int> keys;
    while (auto k = d.next(true)) keys.push_back(*k);
    return keys;
}

TEST(KeyDecoder, SequencesGiveTheProgramsCodes) {
    struct Case {
        const char* bytes;
        int key;
    };
    const Case cases[] = {
        {"\x1b[A", 5},
        {"\x1bOA", 5},
        {"\x1b[B", 24},
        {"\x1b[D", 19},
        {"\x1b[C", 4},
        {"\x1b[5~", 18},
        {"\x1b[6~", 3},
        {"\x1b[H", 1},
        {"\x1b[1~", 1},
        {"\x1b[7~", 1},
        {"\x1bOH", 1},
        {"\x1b[F", 6},
        {"\x1b[4~", 6},
        {"\x1b[8~", 6},
        {"\x1b[2~", 22},
        {"\x1b[3~", 7},
        {"\x1b[1;5D", 26},
        {"\x1b[1;5C", 2},
        {"\x1b[1;5H", 29},
        {"\x1b[1;5F", 23},
        {"\x1b[5;5~", 31},
        {"\x1b[6;5~", 30},
        {"\x1b[1;2A", 5},
        {"\x1b[1;5A", 397},
        {"\x1b[1;3B", 416},
        {"\x1bOP", 28},
        {"\x1bOQ", -1},
        {"\x1b[11~", 28},
        {"\x1b[[A", 28},
        {"\x1b[[E", -4},
        {"\x1b[15~", -4},
        {"\x1b[17~", -5},
        {"\x1b[21~", -9},
        {"\x1b[23~", -40},
        {"\x1b[24~", -41},
        {"\x1b[15;5~", -24},
        {"\x1b[15;3~", -34},
        {"\x1b[15;2~", -14},
        {"\x1b[20;3~", -38},
        {"\x1b[1;5P", -20},
        {"\x1bO5P", -20},
        {"\x1b\x1b[15~", -34},
        {"\x1b\x1b[A", 408},
        {"\x1b[Z", 271},
        {"\x1bk", 293},
        {"\x1bK", 293},
        {"\x1bp", 281},
        {"\x1bw", 273},
        {"\x1bt", 276},
        {"\x1b"
         "b",
         304},
        {"\x1bq", 272},
        {"\x1b"
         "1",
         376},
        {"\x7f", 8},
        {"\x08", 8},
        {"\r", 13},
        {"\t", 9},
        {"\x03", 3},
        {"a", 'a'},
        {"~", '~'},
        {"\x1bOM", 13},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_all(c.bytes), std::vector<int>{c.key}) << testing::PrintToString(c.bytes);
    }
}

TEST(KeyDecoder, PolishLettersArriveAsCodePageBytes) {
    // a-ogonek, l-stroke, Z-dot in UTF-8 -> 0xA5, 0x88, 0xBD; a sign the code page lacks is
    // dropped, as is a broken byte.
    EXPECT_EQ(decode_all("\xc4\x85\xc5\x82\xc5\xbb"), (std::vector<int>{0xA5, 0x88, 0xBD}));
    EXPECT_EQ(decode_all("\xe2\x82\xac"
                         "x\xff"
                         "y"),
              (std::vector<int>{'x', 'y'}));
}

TEST(KeyDecoder, LoneEscWaitsUntilNoMoreBytesCome) {
    KeyDecoder d;
    d.feed("\x1b");
    EXPECT_EQ(d.next(), std::nullopt);
    EXPECT_TRUE(d.pending());
    d.feed("[");
    EXPECT_EQ(d.next(), std::nullopt);
    d.feed("1;5");
    EXPECT_EQ(d.next(), std::nullopt);
    d.feed("C");
    EXPECT_EQ(d.next(), key::kCtrlRight);
    EXPECT_FALSE(d.pending());

    d.feed("\x1b");
    EXPECT_EQ(d.next(true), key::kEsc);
    // Esc typed twice, and Esc followed by a control byte, are two keys.
    EXPECT_EQ(decode_all("\x1b\x1b"), (std::vector<int>{27, 27}));
    EXPECT_EQ(decode_all("\x1b\r"), (std::vector<int>{27, 13}));
    // A UTF-8 letter cut between two reads.
    d.feed("\xc5");
    EXPECT_EQ(d.next(), std::nullopt);
    d.feed("\x82");
    EXPECT_EQ(d.next(), 0x88);
}

TEST(KeyDecoder, UnknownSequencesAreSkipped) {
    // A focus report, a mouse-like sequence and an unknown tilde number between real keys.
    EXPECT_EQ(decode_all("a\x1b[I\x1b[99~\x1b[<0;1;2Mb"), (std::vector<int>{'a', 'b'}));
    EXPECT_EQ(decode_all("\x1b[\x01x"), (std::vector<int>{1, 'x'}));
}

}  // namespace
}  // namespace vq5
