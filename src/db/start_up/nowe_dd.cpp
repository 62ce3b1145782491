#include "db/start_up/nowe_dd.h"

#include <string>

#include "db/catalog/catalog_station.h"
#include "db/primitives/file_x.h"
#include "db/primitives/step_support.h"
#include "db/primitives/tworz.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"
#include "state/station.h"
#include "state/var_text.h"

namespace vq5::db {

namespace {

constexpr std::string_view kStationFolder = "rob";
constexpr std::string_view kOwnDiskFolder = "C:\\ROB";

// Both files of a buffer go, so a stale index never describes the new table.
void remove_buffer(Session& s, const std::string& file) {
    for (const char* extension : {".ntx", ".dbf"}) {
        const std::string name = file + extension;
        // the old buffer may be gone already; a new one is made over it
        if (fs::file_exists(s.paths(), name)) (void)fs::delete_file(s.paths(), name);
    }
}

// The buffer is made from its layout, opened alone under `alias` in `area` and indexed.
bool recreate(Session& s, int area, const std::string& file, const Layout& layout,
              std::string_view alias, const std::string& key) {
    const Site site = step_site(s, state::text_of(s.vars(), "HH"));
    s.areas().select(area);
    // the area is made anew below: nothing kept in it
    (void)s.areas().close(area);
    remove_buffer(s, file);
    if (!TWORZ(s, layout_description(file, layout, site), true, state::station_number(s.vars())))
        return false;
    s.areas().select(area);
    if (!open_table(s, file, alias, {.attempts = kStepAttempts})) return false;
    return build_index_files(s, "", {{file, key}});
}

}  // namespace

bool NOWE_DD(Session& s, StockLink link) {
    const bool own_disk = FILE_X(s, "C:\\ROB.TXT");
    const int station = state::station_number(s.vars());
    // the folder may be there already; a missing one shows up as the buffer that cannot be made
    (void)fs::make_folders(s.paths(), own_disk ? kOwnDiskFolder : kStationFolder);
    const Site site = step_site(s, state::text_of(s.vars(), "HH"));
    const std::string key = document_buffer_key(site, state::text_of(s.vars(), "J_RABAT_AS"));
    if (!recreate(s, kDocumentBufferArea, document_buffer_file(station, own_disk),
                  document_buffer_layout(), "dd", key)) {
        return false;
    }
    table::Area& buffer = s.areas().area(kDocumentBufferArea);
    // New lines are added in the order they are typed; the index serves the lookups.
    (void)buffer.set_order(0);
    (void)buffer.go_top();
    if (link == StockLink::linked && s.areas().find("as")) {
        // the relation only shows the item beside the line; the lines are kept either way
        (void)buffer.add_relation("as", "mag+indeks");
    }

    if (FILE_X(s, "KOD_QR.TXT")) {
        // the folder may be there already; a missing one shows up as the buffer that cannot be made
        (void)fs::make_folders(s.paths(), kStationFolder);
        if (!recreate(s, kCodeBufferArea, code_buffer_file(station), code_buffer_layout(), "dd_qr",
                      code_buffer_key())) {
            return false;
        }
    }
    s.areas().select(kDocumentBufferArea);
    return true;
}

bool NOWE_DD(Session& s) {
    return NOWE_DD(s, StockLink::linked);
}

bool create_settlement_buffer(Session& s) {
    table::WorkAreas& areas = s.areas();
    const int was = areas.current_number();
    const Site site = step_site(s, state::text_of(s.vars(), "HH"));
    // the folder may be there already; a missing one shows up as the buffer that cannot be made
    (void)fs::make_folders(s.paths(), kStationFolder);
    areas.select(kSettlementBufferArea);
    // the area is made anew below: nothing kept in it
    (void)areas.close(kSettlementBufferArea);
    const std::string file = settlement_buffer_file(state::station_number(s.vars()));
    const bool made = TWORZ(s, layout_description(file, settlement_buffer_layout(), site), true,
                            state::station_number(s.vars()));
    // the area is made anew below: nothing kept in it
    (void)areas.close(kSettlementBufferArea);
    areas.select(was);
    return made;
}

}  // namespace vq5::db
