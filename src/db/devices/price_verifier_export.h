// The file the price verifiers load: one line per verifier record that has a bar code and a
// price, in bar-code order, written for the station first and then put in place whole.
#pragma once

#include <string>
#include <string_view>

#include "platform/session/session.h"

namespace vq5::db::devices {

// The lines of the verifier table open in the current work area, in its order (its index on
// the bar code): the name padded to 30, ";", the bar code, ";", the price without leading
// blanks padded to 8, ";", and where the table has ILOSC the stock in 12 characters with 2
// decimals and ";"; each ends in CR LF. Records priced 0 or without a bar code are left out.
// The area stands on its end afterwards.
std::string verifier_export_lines(Session& s);

// The verifier export (the one-argument form of COPY_TXT): the lines of the verifier table
// (alias tow; the current work area when it is not open) written whole as ROB\WERYFI<NN>.TXT
// and then whole as `target`, each replacing the file it finds. The area keeps its record. A
// file that cannot be written is named ("Blad zapisu <file>") and `target` is left as it was.
// True.
bool export_verifier(Session& s, std::string_view target);

}  // namespace vq5::db::devices
