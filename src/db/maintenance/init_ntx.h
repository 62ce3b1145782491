// The maintenance run: with the station working alone, every table is brought to its current
// layout and repaired, every index file is written anew, the work folders are tidied, and the
// database is then opened as at every start-up.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// `folder` is what the start-up open passed on; the run works on the company's month. True
// when the database is open afterwards; false after the message of the table that stopped it
// (the caller signs off and ends), or what the final start-up open gave.
// The company table open in work area 1 is held exclusively from the first step to the last,
// so no station signs on during the run; when another station is signed on, the run does not
// start: "Inne stanowiska pracuja - indeksowanie pozniej", and the run of the program ends
// (ProgramEnd 0: the sign-off follows).
bool INIT_NTX(Session& s, std::string_view folder = {});

}  // namespace vq5::db
