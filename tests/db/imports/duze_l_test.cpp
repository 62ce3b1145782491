// The document total in large digits: 1234.50 drawn cell by cell from block characters in
// yellow on black, the rows cleared first, and characters other than digits and the point
// drawing nothing.
#include "db/imports/duze_l.h"

#include <gtest/gtest.h>

#include <string>

#include "db/db_session.h"
#include "platform/console/attr.h"

namespace vq5::db::imports {
namespace {

using db::testing::DbSession;
using db::testing::fill_pattern;

// The three rows as text: '#' a full block, '^' an upper half block.
std::string cells(const Screen& screen, int row, int from, int to) {
    std::string out;
    for (int c = from; c <= to; ++c) {
        const unsigned char ch = screen.at(row, c).ch;
        out.push_back(ch == 0xDB ? '#' : ch == 0xDF ? '^' : static_cast<char>(ch));
    }
    return out;
}

TEST(DuzeL, DrawsTheAmountCellByCell) {
    DbSession db;
    Console& c = db.s().console();
    fill_pattern(c);
    DUZE_L(c, 1234.50, 4, 0, 29);
    const Screen& screen = c.screen();
    //           1 2   3   4   .  5   0
    EXPECT_EQ(cells(screen, 4, 0, 29), "# ^^# ^^# # #   #^^ #^# " + std::string(6, ' '));
    EXPECT_EQ(cells(screen, 5, 0, 29), "# #^^ ^^# ^^#   ^^# # # " + std::string(6, ' '));
    EXPECT_EQ(cells(screen, 6, 0, 29), "^ ^^^ ^^^   ^ ^ ^^^ ^^^ " + std::string(6, ' '));
    EXPECT_EQ(screen.at(4, 0).attr, make_attr(kBrown + kBright, kBlack));
    // the rows around stay as they were, and so do the columns past the width
    EXPECT_EQ(screen.at(3, 0).ch, 'd');
    EXPECT_EQ(screen.at(7, 0).ch, 'h');
    EXPECT_EQ(screen.at(4, 30).ch, 'e');
}

TEST(DuzeL, WithoutAWidthClearsToTheLastColumnAndAMinusDrawsNothing) {
    DbSession db;
    Console& c = db.s().console();
    fill_pattern(c);
    DUZE_L(c, -7, 10, 0, std::nullopt);
    EXPECT_EQ(cells(c.screen(), 10, 0, 13), "^^#   #^# #^# ");
    EXPECT_EQ(c.screen().at(10, 79).ch, ' ');
}

}  // namespace
}  // namespace vq5::db::imports
