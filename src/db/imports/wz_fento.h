// The issue-document import of the ZIZAR installations: an outside system writes delivery
// notes into wz0.dbf (headers) and wz1.dbf (lines) in the working directory; the start-up
// takes them into the month as "WZ " documents, moves the stock and empties both files.
#pragma once

#include "platform/runtime/value.h"
#include "platform/session/session.h"

namespace vq5::db::imports {

// Nothing (nil) after an import or when there is nothing to import; false in an archive
// period ("Praca w archiwum - blokada") or when the company's period is not the month opened;
// true after handing over to the site's own import ("RW_Kestran") where VURODIZE.TXT lies.
// Both delivered files are taken alone: while another station or program holds either, both
// stay for the next start. A file that lacks a field the import reads is named and left as it
// was. Documents already in the month are not written twice; records that could not be
// imported are counted in a closing message. The caller's work area stays selected.
Value WZ_FENTO(Session& s);

}  // namespace vq5::db::imports
