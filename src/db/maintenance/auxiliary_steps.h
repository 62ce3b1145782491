// The maintenance of the company's smaller tables during the exclusive maintenance run, in the
// order the run takes them: packaging, bar-code aliases, exchange rates and supplier lists;
// after the stock items the foreign item names, delivery batches and the month's currency
// table; after the partner registers the discount table. Each step looks for its own marker
// files and tables and does nothing where the site has none.
//
// Every step has the same shape: true when the run may go on (also when a table another
// station holds was skipped), false after its message when the run must end.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

// opak (work area 19), when OPAK.DBF exists and OPAK_FO.TXT exists, OPAK.NTX does not, or a
// full rebuild was asked. Skipped when another station holds it; rebuilt when X (or, with
// OPAK_FO.TXT, MAG_OPA) is missing, X := "X" in every record then; indexed; areas 19 and 22
// closed. False only when the rebuilt table cannot be opened again.
bool packaging_step(Session& s, std::string_view hh);

// as_zb: created when AS_ZB.TXT asks for it; rebuilt on a full rebuild when its codes are not
// as wide as the stock table's bar codes; indexed and closed. False after
// "Plik as_zb.dbf niedostepny" when another station holds it.
bool bar_code_alias_step(Session& s, std::string_view hh);

// wal (work area 32): created when WAL.TXT or a VARUVIZA company asks for it; rebuilt when it
// lacks DATA_KURSU; indexed and closed. False after "Plik wal.dbf niedostepny".
bool exchange_rate_step(Session& s, std::string_view hh);

// dostawcy (work area 232): created when DOSTAWCY.XXX asks for it; rebuilt when its lists are
// narrower than 100 or INDYCZE is missing; indexed and closed. False after
// "Plik dostawcy.dbf niedostepny".
bool supplier_list_step(Session& s, std::string_view hh);

// as_ex0 (area 126) and as_ex (area 125), when AS_EX.TXT exists: created when missing, the
// language list filled with A, F, N and S when empty, names of an old layout rebuilt into
// language "A" and warehouse "1"; indexed and closed. A table another station holds is
// skipped after "Ktos uzywa AS_EX0.DBF" or "Ktos uzywa AS_EX.DBF".
bool foreign_name_step(Session& s, std::string_view hh);

// partia20 (area 202), when PARTIA20.TXT exists: created when missing; emptied when it holds
// only deleted records; on the 2nd and 3rd of the month or with PACK20.TXT the batches without
// a warehouse are removed for good (PACK20.TXT then becomes pack20.tx); indexed and closed.
// Emptying and removing write the table anew through the safe replacement: when that fails
// (a full disk) the batches and their indexes stay as they were, after the message naming the
// table, and the step is passed over as when another station holds the table ("Ktos uzywa
// PARTIA20.DBF"). False when the indexes cannot be built.
bool batch_step(Session& s, std::string_view hh);

// `hh`\p23 (area 12, alias p23), when J_WALUTA begins with "T" and the table exists: opened
// alone (20 attempts) and indexed, left open. Otherwise JEST_WALUTA := "N". False after
// "Plik <hh>\p23 niedostepny".
bool currency_step(Session& s, std::string_view hh);

// hlp\rabat (area 88, alias cBieg), on a full rebuild when the table exists: with KOMU and
// HLP\KOMU.TXT the discounts without a salesman get one through the task "Rep_komu_W_zo"
// (M_ODB: the customer); with CBIEG.MAG the discounts move to the main warehouse J_MAG_GLOW;
// only the first discount of each customer, warehouse and item is kept; indexed and closed.
// Skipped when another station holds it; always true, the discounts being the sales desk's
// business rather than the run's.
bool discount_step(Session& s, std::string_view hh);

}  // namespace vq5::db
