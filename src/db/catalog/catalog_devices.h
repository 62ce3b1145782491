// The side tables kept for attached devices, printed forms and excise counters: the
// consignment notes `cmr`, the label texts `zebra`, the excise counters of a month folder
// (HH\akc) and the price-verifier table weryfika\tow, each with its index files. Other
// programs fill them; this program keeps them in shape.
#pragma once

#include <vector>

#include "db/catalog/catalog_layout.h"

namespace vq5::db {

// Consignment notes (CMR): one record per note, the numbered fields hold the boxes of the form.
const Layout& consignment_note_layout();
// cmr_rd "rd+nrd+DTOS(data)", cmr_odb "odb+DESCEND(STR(RECNO(),5))".
const std::vector<IndexFile>& consignment_note_indexes();

// Label texts per language and kind.
const Layout& label_text_layout();
// zebra "jezyk+rodzaj".
const std::vector<IndexFile>& label_text_indexes();

// Excise counters of one month folder.
const Layout& excise_counter_layout();
// AKC "rd+nrd" (in the month folder).
const std::vector<IndexFile>& excise_counter_indexes();

// The price-verifier table: the bar code, name and sales price; the warehouse and item code
// when `with_item` (WERYFIKA\m_indeks.txt), the stock when `with_stock` (WERYFIKA.ILO).
std::vector<table::FieldDef> price_verifier_fields(bool with_item, bool with_stock);
// weryfika\tow "kodpask" (relative to the working directory).
const IndexFile& price_verifier_index();

}  // namespace vq5::db
