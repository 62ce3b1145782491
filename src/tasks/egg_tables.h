// The tables of the egg report: the station's work table raporty\jaja<n>, where one row per
// document (or per month of retail sales) is summed up, and the result table raporty\jaja,
// the rows in report order, which every station's latest report replaces.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/session/session.h"
#include "platform/table/table.h"

namespace vq5::tasks {

// The work table and, after the copy, the result table are open here under this alias.
inline constexpr int kEggArea = 92;
inline constexpr std::string_view kEggAlias = "jaja";

inline constexpr std::string_view kReportFolder = "raporty";
inline constexpr std::string_view kResultTable = "raporty\\jaja";

// Row keys: sales are listed by sale date, purchases by partner first.
inline constexpr std::string_view kSalesOrder = "DTOS(data_sp)+nrd";
inline constexpr std::string_view kPurchaseOrder = "odb+DTOS(data_sp)+nrd";

// The 19 fields of both tables, in their order.
const std::vector<table::FieldDef>& egg_report_fields();

// raporty\jaja<n> with the station number as a plain decimal (station 1: raporty\jaja1).
std::string egg_work_table(Session& s);

// The POSIX path of a DOS name in the data directory; a name that cannot name a file is a
// run-time error (every name here is built by the program itself).
std::string resolved(const Session& s, std::string_view dos_name);

// Creates the work table anew (an old one and its rows go), opens it exclusively in area 92
// under the alias jaja, and indexes it by sale date and row number. The folder raporty is
// made when missing. False after "Plik raporty\jaja<n> niedostepny" (one second) when the
// table cannot be opened (or after TWORZ's own message when it cannot be made); area 92 is
// selected either way.
bool create_egg_work_table(Session& s);

}  // namespace vq5::tasks
