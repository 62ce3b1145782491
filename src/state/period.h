// The first and the last day of an accounting period named by its month folder YY\MM (as HH
// holds it), as dd.mm.yyyy texts. Years 9x are 199x, all others 20xx.
#pragma once

#include <string>
#include <string_view>

namespace vq5::state {

// "01." + month + "." + four-digit year: 05\11 gives 01.11.2005.
std::string P_MIES(std::string_view period);

// The last day: 31 or 30 by the month; any other month counts as February, with 29 days when
// the four-digit year is divisible by 4. 24\02 gives 29.02.2024, 99\12 gives 31.12.1999.
// The name is not checked further: the month is characters 4 and 5, the year characters 1
// and 2, whatever they hold.
std::string K_MIES_FK(std::string_view period);

}  // namespace vq5::state
