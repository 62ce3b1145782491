// The operator log operator.txt (written by the other programs of the installation) moved into
// an archive in the folder OPERATOR: by the maintenance run once a month at installations with
// OPERATOR.TXT, or by name.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db::devices {

// Archives operator.txt under `archive` (OPERATOR\yyyymmdd.TXT of today when empty) and
// starts it anew, empty; J_DAT_OPE and J_TIM_OPE take the new log's file date and time and the
// settings are saved (the station's own fiscal printer model never reaching the shared store).
// The settings are read again first when parametr.mem exists. An archive that exists already
// keeps what it held, the log added after it. The log is emptied only once the archive holds
// all of it (its size checked); when the archive cannot be written, operator.txt and the
// settings stay as they were, after "Blad zapisu <archive>". True.
bool KAS_KANTY(Session& s, std::string_view archive);

}  // namespace vq5::db::devices
