// The system's VAL: the number a text begins with, as the system reads numbers typed into
// texts (a VAT rate " 22", a pack size "30SZT", a printer's "9100", a document number).
#pragma once

#include <string_view>

#include "platform/runtime/value.h"

namespace vq5 {

// Blanks before the number are passed over; then one optional sign ('-' or '+'), digits, and
// one '.' with more digits; reading stops at the first byte that does not fit ("12abc" is 12,
// "1.2.3" is 1.2, "- 5" is 0). A text without a digit in that place is 0 ("ZW", "", "  "). The
// number shows with as many decimals as the text wrote after its point. Tabs and other bytes
// are not blanks.
Value VAL(std::string_view text);

}  // namespace vq5
