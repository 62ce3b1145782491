// The printing procedures that the viewer, the text editor and tasks call by name: DRUKOWAC,
// MOJSET_LPT, FILETOPRINTER, MARGINES, PRNTYPEFILE, COPY_TXT (the two report copies and the
// price-verifier export, told apart by their arguments) and CZYT_TXT_.
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::output {

void register_print_procedures(Procedures& procedures);

}  // namespace vq5::output
