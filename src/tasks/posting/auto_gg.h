// The month-end return of an outlet warehouse's stock to the main warehouse "2": one transfer
// document of type "GG " prepared in the station's document buffer for the sign-off to post.
#pragma once

#include "platform/session/session.h"

namespace vq5::tasks::posting {

// Prepares in the buffer (work area 4) one line per item of warehouse `warehouse` with stock,
// its quantity the negated stock, and the header variables of a "GG " document from
// warehouse "2" to the outlet, its number drawn from the type's counter. The "GG " type record
// stays locked from the drawing of the number on, so that a second station signing off at
// the same time waits until this document is posted (REP_DOW_WITH_D releases it) and then
// finds the outlet empty; with nothing to post the lock is released here. False, with the
// buffer emptied and nothing prepared, when the month HH has ended, or when the type cannot be
// locked within 30 seconds (a document without its own number is never prepared). The buffer
// is the current work area on return.
bool AUTO_GG(Session& s, char warehouse);

}  // namespace vq5::tasks::posting
