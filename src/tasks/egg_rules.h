// The small rules of the egg report: how many eggs a line of a goods name holds, whether a
// remark looks like an invoice number, and the last day of a month as the report dates rows.
#pragma once

#include <string>
#include <string_view>

namespace vq5::tasks {

// The last day of the month of a date given as "dd.mm.yyyy", in the same form: 31 or 30 days
// by the month, February (and anything that is no month) 29 days in years divisible by 4 but
// not by 100, and in years divisible by 400, else 28. Characters 4-5 are taken as the month
// and 7-10 as the year, whatever they hold.
std::string K_MIES_XX(std::string_view date_text);

// The text as it is when it holds a digit 0-9 anywhere (a supplier's invoice number), else "".
std::string NUMER_FV(std::string_view text);

// Eggs in `quantity` sales units of the goods `name`: the pack size written just before the
// first "SZT" of the name (letter case as stored; "30SZT" and "10 SZT" both give their number)
// times the quantity. Only the six characters before "SZT" are looked at; a name without
// "SZT", or without a digit there, counts the quantity itself.
double ILE_SZT(std::string_view name, double quantity);

}  // namespace vq5::tasks
