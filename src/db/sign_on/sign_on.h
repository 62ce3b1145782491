// Signing a station on to the shared data directory: it takes a slot in the company record's
// slot string for the length of its run. A station that finds itself alone holds the company
// table exclusively, repairs it, reports the slots that runs left taken and may switch the
// current period; otherwise it takes the first free slot under the record lock.
#pragma once

#include <optional>

#include "platform/session/session.h"

namespace vq5::db {

// The station number (1 or more), or 0 when the station may not work now, after the message
// saying why; a refused station leaves the slot string and the data directory as it found
// them, with no table open. A run that ends inside the sign-on once the slot is marked (a
// hang-up in the period switch's messages, an error) gives the slot back before the end goes
// on, so the caller has a slot to sign off exactly when a number came back. `mode` is what the
// caller passed (the program passes 1); without it a station alone also asks for the index
// rebuild.
//
// Reads WWW (the first argument: "3" or "888" ask for the index rebuild, "3" also rebuilds the
// company table, "CD" asks for none, MM.YY switches the period) and sets INDEKSOWAC,
// KOREKTA__AS, M_DBF, and WWW (cleared when the period asked for does not exist). On success
// work area 1 is current and holds the company table under FIRMA: exclusively when the
// station is alone (the start-up open reopens it shared), else shared.
int IN_NET(Session& s, std::optional<double> mode);

// For an unattended maintenance run, before it writes anything (its settings included):
// whether stations are signed on, in which case it has said which slots are taken and that
// the run waits for another night, and must end without changing anything.
bool unattended_maintenance_refused(Session& s);

}  // namespace vq5::db
