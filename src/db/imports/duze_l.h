// An amount in large digits, three rows high, drawn from block characters: the document total
// a cash desk shows where the customer can read it.
#pragma once

#include <optional>

#include "platform/console/console.h"

namespace vq5::db::imports {

// Clears rows row..row+2, columns column..column+width (to column 79 without a width), then
// draws the amount (as 9 characters with 2 decimals, blanks left out) in yellow on black from
// `column` on: a digit takes 3 columns and a blank, "1" and "." one column and a blank; any
// other character draws nothing.
void DUZE_L(Console& console, double amount, int row, int column, std::optional<int> width);

}  // namespace vq5::db::imports
