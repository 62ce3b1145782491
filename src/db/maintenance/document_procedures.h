// The procedures of the document and station tables that the system calls by name.
#pragma once

#include "platform/runtime/procedures.h"

namespace vq5::db {

// NOWE_DD([argument]): recreates the station's document buffer; with any argument the buffer
// is not linked to the stock-item table. Gives a logical.
void register_document_procedures(Procedures& procedures);

}  // namespace vq5::db
