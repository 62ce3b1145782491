#include "db/sign_on/single_instance.h"

#include <cstdio>
#include <string>

#include "db/primitives/add_rec.h"
#include "db/primitives/clock_texts.h"
#include "db/primitives/file_x.h"
#include "db/primitives/net_use.h"
#include "db/primitives/tworz.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"
#include "ui/message_window.h"

namespace vq5::db {

namespace {

constexpr std::string_view kFolder = "C:\\VAT_ROB";
constexpr std::string_view kGuard = "C:\\VAT_ROB\\PROGRAM";
constexpr std::string_view kGuardFile = "C:\\VAT_ROB\\PROGRAM.DBF";
constexpr std::string_view kAlias = "program";
constexpr std::string_view kDescription =
    "C:\\VAT_ROB\\PROGRAM,NR        ,C,  1,  0,DATA      ,D,  8,  0,CZAS_IN   ,C,  8,  0,"
    "CZAS_OUT  ,C,  8,  0";
constexpr int kScratchNumber = 9;
constexpr double kMessageSeconds = 5;

// Stamps the start of this run on the guard's one record.
void stamp_start(Session& s) {
    table::Area& guard = s.areas().current();
    if (guard.eof() && !ADD_REC(s, 0.5)) return;
    // The stamp only tells people when a run began; the guard is the open table itself, so a
    // stamp that did not reach the file changes nothing it guards.
    (void)guard.set("DATA", Value::date(s.clock().today()));
    (void)guard.set("CZAS_IN", Value::text(TIME(s)));
    (void)guard.table().commit();
    (void)guard.table().take_write_fault();
}

}  // namespace

bool take_single_instance_guard(Session& s) {
    if (!FILE_X(s, "VATJEDEN.TXT")) return true;
    // the folder may be there already; a missing one shows up as the guard that cannot be opened
    (void)fs::make_folders(s.paths(), kFolder);
    const int caller_area = s.areas().current_number();
    bool ours = true;
    if (fs::file_exists(s.paths(), kGuardFile)) {
        s.areas().select(kGuardArea);
        if (NET_USE(s, kGuard, kAlias, true, 1)) {
            stamp_start(s);
        } else {
            ui::OKNO_(s.console(), "Program juz otwarty na pasku", Value::number(kMessageSeconds));
            ours = false;
        }
    } else if (!FILE_X(s, "VATJEDEN.XXX") ||
               fs::file_exists(s.paths(), "C:\\VAT_ROB\\VATJEDEN.TXT")) {
        s.areas().select(kGuardArea);
        if (TWORZ(s, kDescription, true, kScratchNumber) && NET_USE(s, kGuard, kAlias, true, 1)) {
            stamp_start(s);
        } else {
            ui::OKNO_(s.console(), "Co jest grane ?", Value::number(kMessageSeconds));
        }
    }
    s.areas().select(caller_area);
    return ours;
}

}  // namespace vq5::db
