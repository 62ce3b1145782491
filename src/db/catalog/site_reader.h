// What a data directory's tables depend on, read from the directory itself: the marker files
// that lie in the working directory, the company name lines of the company table and the
// site's own name setting.
#pragma once

#include <string_view>

#include "db/catalog/catalog_layout.h"
#include "platform/session/session.h"

namespace vq5::db {

// The site of the working directory for month folder `month` ("YY\MM"). The company names are
// read from the company table when work area 1 holds it (alias `firma`), else left empty;
// `j_nazwa` is the public variable J_NAZWA. table_fields and stock_fields stay empty: the
// caller fills them from the tables it has open (see fields_of).
Site read_site(Session& s, std::string_view month);

// The field names (upper case) of the table open in the current work area; empty when none.
std::set<std::string> fields_of(Session& s);

// The returnable-packaging site: its company name says so, or KAMBLER2.TXT lies here.
bool KAMBLER(const Site& site);

// Installations that run the program from a folder of their own site tasks (its path names
// RTP, _RT, RT_ or 4RT): their start-up and maintenance hooks run.
bool runs_site_program();

// Whether the marker file `name` lies in the working directory now (any letter case).
bool marker(Session& s, std::string_view name);

}  // namespace vq5::db
