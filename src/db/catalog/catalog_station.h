// The station's own work tables, recreated empty at every start-up: the document buffer dd
// (lines of the document being prepared), its code buffer dd_qr and the settlement buffer;
// their layouts, file names and index keys.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/catalog/catalog_layout.h"

namespace vq5::db {

const Layout& document_buffer_layout();    // dd
const Layout& code_buffer_layout();        // dd_qr
const Layout& settlement_buffer_layout();  // fa_n of the station

// The files, without ".dbf", of station `station` (1..99; as STR2 writes it): the document
// buffer lies in rob\ of the data directory, or on the station's own disk in C:\ROB when the
// station keeps its scratch files there (C:\ROB.TXT); the other two always in rob\.
std::string document_buffer_file(int station, bool on_own_disk);
std::string code_buffer_file(int station);
std::string settlement_buffer_file(int station);

// The document buffer's index (a file of the table's own name). Sites that split one item
// over several prices in a document order its lines by price within the item.
bool splits_items_by_price(const Site& site, std::string_view j_rabat_as);
std::string document_buffer_key(const Site& site, std::string_view j_rabat_as);
std::string code_buffer_key();

}  // namespace vq5::db
