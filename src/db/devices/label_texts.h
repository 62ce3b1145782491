// The label-text table `zebra` (work area 140) at installations with ZEBRA.TXT, kept by the
// maintenance run: made when missing, brought to the current layout keeping its texts,
// indexed; and the folder ZEBRA the labels are written into.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db::devices {

inline constexpr int kLabelArea = 140;

// Creates the table `name` (zebra when empty) from its layout. True.
bool TWORZ_ZEBRA(Session& s, std::string_view name);

// The maintenance of zebra. A table another station holds is passed over after
// "Plik ZEBRA.DBF niedostepny". Rebuilt, keeping every text, when P01_1 is missing or
// narrower than 60, or JEZYK or SZYLD2 is missing; indexed on "jezyk+rodzaj"; closed; the
// folder ZEBRA made. The caller's area is selected again.
void FUN_ZEBRA(Session& s);

}  // namespace vq5::db::devices
