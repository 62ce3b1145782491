// The register of sales corrections (the task "Korekty_KAM", chosen while KOREKTY.KAM lies in
// the data directory): one entry per correction of the month naming the document it corrects,
// read from the free text of the correction's header, in KOREKTY\KOREK_22.DBF.
#pragma once

#include <string>
#include <string_view>

#include "platform/runtime/date.h"
#include "platform/session/session.h"

namespace vq5::repair::tasks {

// What the text of a correction names: the type and number of the corrected document ("FV ",
// "     789"), either empty when it names none; `no_number` when a text that begins with a
// type holds no number.
struct CorrectionReference {
    std::string type;
    std::string number;
    bool no_number = false;
};

// Reads a correction's text (not blank) as the register does; `own_type` is the correction's
// own RD, whose first two letters stand for a text that gives only a number.
CorrectionReference read_correction_text(std::string_view text, std::string_view own_type);

// The correction whose header dowod stands on (its copies M_RD, M_NRD, M_DATA, M_ODB,
// M_ODBIORCA set): registered under the document its text names, with a message of 2 seconds
// either way ("pomijam ..." when the text names none). False when nothing could be
// registered: an empty text of a type not beginning with "S", or "1" after a text that begins
// with a type but holds no number.
bool REP_KOREKTA(Session& s);

// Adds the register entry of the current correction under `type` + `number` + `date` unless
// it is there. The look-up and the append are made under the register's table lock, so two
// stations never register one correction twice. True.
bool BYLA_KOREKTA(Session& s, const std::string& type, const std::string& number, JulianDay date);

// The task: false when the register table is missing (no message) or cannot be opened
// ("Problem z KOREKTY\KOREK_22.DBF"); otherwise every "KS" header of dowod registered, and true.
bool KOREKTY_KAM(Session& s);

}  // namespace vq5::repair::tasks
