// The start-up open: every table of the current month and of the company in its fixed work
// area, under its fixed alias, with its index files, after the partner registers were brought
// to the current layout; and the few start-up jobs some installations have.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// `folder`: a month folder "YY\MM" to open instead of the company's current month (empty: the
// current one). True when everything needed is open; false after a "Plik <name> niedostepny"
// message (the caller signs off and ends); the index rebuild's result when a missing index made
// it hand over. Situations in which the station must not go on end the run (ProgramEnd).
bool INIT_DBF(Session& s, std::string_view folder = {});

}  // namespace vq5::db
