// The house-keeping parts of the maintenance run (see init_ntx.h), shared by its files.
#pragma once

#include <string>

#include "platform/session/session.h"

namespace vq5::db::maintenance {

// Months whose closing failed leave a marker in ZAMKNIJ: the station is warned before anything
// else happens, so the operator closes them again.
void warn_badly_closed_months(Session& s);

// When the company's month folder has no stock items, the folder of today's month, or else the
// latest month folder that has them, becomes the company's month (written to FIRMA->BMR).
// `hh` is changed only when one is found.
void find_month_folder(Session& s, std::string& hh);

// Old report, PDF and scratch files go; index files of the month folder are dropped when
// there are several (all are rebuilt); operator texts are packed into the day's archive.
// Files another station holds open are left and the rest goes on.
void tidy_work_folders(Session& s, const std::string& hh);

// The user names of the rights table lose their leading blanks.
void trim_user_names(Session& s);

}  // namespace vq5::db::maintenance
