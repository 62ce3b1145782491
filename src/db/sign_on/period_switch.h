// Switching the current period of the company record at sign-on, when the first argument
// names one as MM.YY (a month folder YY\MM whose stock table exists).
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// The argument asks for a period: exactly 5 characters, the third ".", and the number its
// first two characters make (leading digits, as the system reads numbers) below 13.
bool names_period(std::string_view argument);

// The month folder of a period argument: "05.24" -> "24\05".
std::string period_folder(std::string_view argument);

enum class CustomerRule { off, on };

// Switches the current record of the company table in the current work area (locked by the
// caller) to the period the first argument (WWW) names. A period whose YY\MM\as.dbf is
// missing is a mistake: it is shown twice, WWW is cleared and BMR stays. With the customer
// rule on, an installation whose company name holds "DAVOVI" (or "D A V O V I") may not go
// back before June 2001.
void switch_period(Session& s, CustomerRule rule);

}  // namespace vq5::db
