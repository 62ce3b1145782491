// Names converted for the Mazovia readers: each of the eighteen Polish letters of code page
// 852 becomes its Mazovia capital once, so a converted byte is never converted again (A ogonek
// gives 0x8F, the code page 852 byte of C acute, and stays 0x8F); every other byte stays.
#include "db/imports/lat_maz.h"

#include <gtest/gtest.h>

#include <string>

namespace vq5::db::imports {
namespace {

struct Letter {
    unsigned char cp852;
    unsigned char mazovia;
};

constexpr Letter kLetters[] = {
    {0xA4, 0x8F}, {0xA5, 0x8F},  // A ogonek
    {0x8F, 0x95}, {0x86, 0x95},  // C acute
    {0xA8, 0x90}, {0xA9, 0x90},  // E ogonek
    {0x9D, 0x9C}, {0x88, 0x9C},  // L stroke
    {0xE3, 0xA5}, {0xE4, 0xA5},  // N acute
    {0xE0, 0xA3}, {0xA2, 0xA3},  // O acute
    {0x97, 0x98}, {0x98, 0x98},  // S acute
    {0xBD, 0xA1}, {0xBE, 0xA1},  // Z dot
    {0x8D, 0xA0}, {0xAB, 0xA0},  // Z acute
};

TEST(LatMaz, EveryPolishLetterBecomesItsMazoviaCapitalOnce) {
    for (const Letter& l : kLetters) {
        const std::string in(1, static_cast<char>(l.cp852));
        EXPECT_EQ(LAT_MAZ(in), std::string(1, static_cast<char>(l.mazovia)))
            << std::hex << int(l.cp852);
    }
    // the whole alphabet in one text: one pass, so A ogonek's 0x8F is not taken for C acute
    std::string all;
    std::string want;
    for (const Letter& l : kLetters) {
        all.push_back(static_cast<char>(l.cp852));
        want.push_back(static_cast<char>(l.mazovia));
    }
    EXPECT_EQ(LAT_MAZ(all), want);
    EXPECT_EQ(LAT_MAZ("\xA4"), "\x8F");
}

TEST(LatMaz, OtherBytesStay) {
    std::string others;
    for (int b = 0; b < 256; ++b) {
        bool letter = false;
        for (const Letter& l : kLetters) letter = letter || l.cp852 == b;
        if (!letter) others.push_back(static_cast<char>(b));
    }
    EXPECT_EQ(LAT_MAZ(others), others);
    EXPECT_EQ(LAT_MAZ("KOWALSKI jan 12/3"), "KOWALSKI jan 12/3");
}

}  // namespace
}  // namespace vq5::db::imports
