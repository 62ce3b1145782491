// A data directory of the db tests on a disk of a few hundred kilobytes (a tmpfs mounted over
// it when the tests run as root; skipped otherwise), and what a replacement that ran out of
// room must leave: the old table byte for byte, nothing written beside it, the station told
// which table.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "db/db_session.h"
#include "support/small_disk.h"

namespace vq5::db::testing {

class FullDisk {
  public:
    explicit FullDisk(DbSession& db, std::size_t kilobytes = 512)
        : db_(db), disk_(kilobytes, db.tree().root()) {}

    bool ready() const { return disk_.ready(); }
    // Fills the disk up to about `room` bytes free; room() again frees it.
    void leave(std::size_t room) const { disk_.fill_up_to(room); }
    void room() const { disk_.remove_ballast(); }

    // The files of a folder (relative, "" for the data directory) that a replacement writes
    // beside a table: their names hold a "$".
    std::vector<std::string> left_beside(const std::string& folder = "") const {
        std::vector<std::string> left;
        for (const std::string& name : db_.tree().names_in(folder)) {
            if (name.find('$') != std::string::npos) left.push_back(name);
        }
        return left;
    }

    // The message window said `text` at some point since watching began.
    static bool said(const std::vector<std::string>& seen, const std::string& text) {
        return std::find(seen.begin(), seen.end(), text) != seen.end();
    }

  private:
    DbSession& db_;
    vq5::testing::SmallDisk disk_;
};

}  // namespace vq5::db::testing
