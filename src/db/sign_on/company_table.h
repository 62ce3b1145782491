// The company table firma: one record with the company's own data, the current period BMR
// (MM.YY) and the slot string ST of the stations at work. Every program of the system that
// works in the data directory signs on through it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/session/session.h"
#include "platform/table/table.h"

namespace vq5::db {

inline constexpr std::string_view kCompanyTable = "firma";
inline constexpr std::string_view kCompanyAlias = "FIRMA";
inline constexpr int kCompanyArea = 1;

// The slot string's usual width; the marker files ST99.TXT and ST2.TXT choose 99 or 2.
inline constexpr int kSlotWidth = 30;

// A text field of the company record (work area 1, alias firma); "" when the company table is
// not open there or has no such field.
std::string company_text(Session& s, std::string_view field);

// The width the slot string gets: 99 when ST99.TXT lies in the working directory, else 2 when
// ST2.TXT does, else `requested` (kSlotWidth when not given).
int slot_width(Session& s, std::optional<int> requested = std::nullopt);

// The fields of the company table in their order, with a slot string of `width`.
std::vector<table::FieldDef> company_fields(int width);

// The structure description of the company table under another name (the table is built
// under a name of its own first when several stations may be making it at once).
std::string company_description(std::string_view table, int width);

// Creates an empty company table (replacing one that exists), the slot string as wide as
// slot_width says; scratch number 1. False after TWORZ's message when it could not.
bool TWORZ_FIRMA(Session& s, std::optional<int> width = std::nullopt);

// Creates firma.dbf when no station has made it yet: the table is built aside and then takes
// the name only while the name is still free, so stations starting together in a new data
// directory never replace each other's table. True when firma.dbf exists afterwards.
bool create_company_table_once(Session& s);

}  // namespace vq5::db
