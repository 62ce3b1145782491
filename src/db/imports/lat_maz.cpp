#include "db/imports/lat_maz.h"

#include <array>
#include <cstdint>

namespace vq5::db::imports {

namespace {

struct Letter {
    std::uint8_t capital, small;  // code page 852
    std::uint8_t mazovia;         // the Mazovia capital
};

constexpr Letter kLetters[] = {
    {0xA4, 0xA5, 0x8F},  // A ogonek
    {0x8F, 0x86, 0x95},  // C acute
    {0xA8, 0xA9, 0x90},  // E ogonek
    {0x9D, 0x88, 0x9C},  // L stroke
    {0xE3, 0xE4, 0xA5},  // N acute
    {0xE0, 0xA2, 0xA3},  // O acute
    {0x97, 0x98, 0x98},  // S acute
    {0xBD, 0xBE, 0xA1},  // Z dot
    {0x8D, 0xAB, 0xA0},  // Z acute
};

std::array<std::uint8_t, 256> conversion() {
    std::array<std::uint8_t, 256> table{};
    for (int b = 0; b < 256; ++b) table[static_cast<std::size_t>(b)] = static_cast<std::uint8_t>(b);
    for (const Letter& l : kLetters) {
        table[l.capital] = l.mazovia;
        table[l.small] = l.mazovia;
    }
    return table;
}

}  // namespace

std::string LAT_MAZ(std::string_view text) {
    static const std::array<std::uint8_t, 256> kTable = conversion();
    std::string out(text);
    for (char& c : out) c = static_cast<char>(kTable[static_cast<std::uint8_t>(c)]);
    return out;
}

}  // namespace vq5::db::imports
