// The station's number (STACJA), which names the station's slot in the company record and its
// own files (rob\wydruk03.prn, strukt03, jaja3): read in one place, with one answer for a
// variable that holds no station.
#pragma once

#include "platform/runtime/vars.h"

namespace vq5::state {

// The slot string has room for stations 1 to 99. STACJA holds 1 from the first values on and the
// slot the sign-on took afterwards; a value that is not a whole station number in 0..99 (missing,
// not a number, out of range) reads as 0, "no station": the sign-off then frees no slot of
// another station, and names carry "00". Fractions are cut off as the system's INT does.
int station_number(const Vars& vars);

}  // namespace vq5::state
