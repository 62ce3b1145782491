// Posting one new document: the header from the public variables M_..., the lines from the
// station's document buffer dd, the header's totals, and the stock of every item moved.
#pragma once

#include "platform/session/session.h"

namespace vq5::tasks::posting {

// Posts the buffer (work area 4) as a document of type M_RD (current in `slow`): the type's
// number drawn (or, with DRUK_F, the number in M_NRD kept and the counter raised to it), one
// header in dowod, one line in dow per buffer line, the stock of the lines' items in as. On
// return the header is current in dowod and the buffer is in physical order at its first line,
// with its recomputed WARTOSC, CENA0, NB and MAG. True when everything was written; false when
// the header could not be appended (then nothing of the document is written) or a line could
// not be (that line is left out with its totals and its stock), so that a caller that
// consumes its input can keep it. The lock on the type record is released at the end.
bool REP_DOW_WITH_D(Session& s);

}  // namespace vq5::tasks::posting
