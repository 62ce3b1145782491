// The consignment-note table `cmr` (work area 130) at installations with CMR.TXT, kept by the
// maintenance run: made when missing, brought to the current layout, trimmed to the last 100
// days once its first note is more than 200 days old, indexed; and the folder CMR the forms
// are printed into.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db::devices {

inline constexpr int kConsignmentArea = 130;

// Creates the table `name` (cmr when empty) from its layout. True.
bool TWORZ_CMR(Session& s, std::string_view name);

// The maintenance of cmr. A table another station holds is passed over after
// "Plik CMR.DBF niedostepny" and the run goes on. A table without P18_1 or P11_01 is rebuilt
// keeping every note; once the first note is more than 200 days old only the notes of the last
// 100 days (and notes without a date, which cannot be placed) are kept. Both indexes are
// built, the table closed, the folder CMR made. The caller's area is selected again.
void FUN_CMR(Session& s);

}  // namespace vq5::db::devices
