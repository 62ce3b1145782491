// The rebuild of a month folder's document table: its records carried into the table created
// anew from the layout the site has now.
#pragma once

#include <string_view>

#include "platform/session/session.h"

namespace vq5::db {

enum class DeletedRecords { dropped, kept };

// Shows the records marked deleted to every walk while it lives, so that a copy carries them;
// the run's own setting comes back however the copy ends.
class DeletedShown {
  public:
    explicit DeletedShown(table::WorkAreas& areas) : areas_(areas), was_(areas.hide_deleted()) {
        areas_.set_hide_deleted(false);
    }
    ~DeletedShown() { areas_.set_hide_deleted(was_); }
    DeletedShown(const DeletedShown&) = delete;
    DeletedShown& operator=(const DeletedShown&) = delete;

  private:
    table::WorkAreas& areas_;
    bool was_;
};

// The table `name` of the catalogue (dow, dowod, ...) is open exclusively in the current work
// area under `alias`. Rebuilt through the common rebuild (copy out, create, append back, the
// second-copy merge on "3"); left open exclusively in the same area, without indexes. With
// DeletedRecords::kept the records marked deleted come over still marked. False after the
// rebuild's message.
bool rebuild_document_table(Session& s, std::string_view hh, std::string_view name,
                            std::string_view alias, DeletedRecords deleted);

}  // namespace vq5::db
