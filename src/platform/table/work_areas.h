// The work areas of a run: numbers 1 to 250, one of them current, each holding one open table
// under an alias, its position flags (end, beginning, found) and an optional filter. Moves
// through an area pass over hidden records: those carrying the deleted flag while the
// "hide deleted" setting is on, and those the area's filter rejects.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/table/table.h"

namespace vq5::table {

// A condition over the current record of a table (a filter, a FOR or WHILE clause).
using RecordPredicate = std::function<bool(const Table&)>;

class WorkAreas;

class Area {
  public:
    int number() const { return number_; }
    bool in_use() const { return table_ != nullptr; }
    // The open table; asking an empty area for it is a run-time error.
    Table& table();
    const Table& table() const;
    const std::string& alias() const { return alias_; }

    // Moves in the area's order (physical order for now), over hidden records. Top and bottom
    // read from the file; with no visible record both end and beginning are set.
    Status go_top();
    Status go_bottom();
    // Past the last visible record: the end (record count + 1, blank fields). Before the first:
    // the beginning flag, positioned on the first visible record. skip(0) reads the current
    // record again from the file.
    Status skip(std::int64_t n = 1);
    // Goes to a record by number as it is, hidden or not, the way a saved position is
    // restored; a number outside the table lands on the end.
    Status go_to(std::uint32_t recno);

    // On the end of the table (also after a move made on the table itself).
    bool eof() const { return table_ == nullptr || table_->at_end(); }
    bool bof() const { return bof_; }
    bool found() const { return found_; }
    // Appends a blank record through the table and stands on it (see Table::append_blank).
    Status append_blank();
    void set_found(bool found) { found_ = found; }
    std::uint32_t recno() const;

    void set_filter(RecordPredicate filter) { filter_ = std::move(filter); }
    void clear_filter() { filter_ = nullptr; }
    bool has_filter() const { return static_cast<bool>(filter_); }
    // The current record is neither hidden as deleted nor rejected by the filter.
    bool visible() const;

    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;

  private:
    friend class WorkAreas;
    Area(int number, const WorkAreas* owner) : number_(number), owner_(owner) {}

    Status forward_to_visible();
    Status step_forward();
    Status step_back();
    void clear();

    int number_;
    const WorkAreas* owner_;
    std::unique_ptr<Table> table_;
    std::string alias_;
    RecordPredicate filter_;
    bool bof_ = true;
    bool found_ = false;
};

class WorkAreas {
  public:
    static constexpr int kFirst = 1;
    static constexpr int kLast = 250;

    WorkAreas();
    WorkAreas(const WorkAreas&) = delete;
    WorkAreas& operator=(const WorkAreas&) = delete;
    ~WorkAreas();

    int current_number() const { return current_; }
    Area& current() { return area(current_); }
    // An area by number; a number outside 1..250 is a run-time error.
    Area& area(int number);
    const Area& area(int number) const;
    void select(int number);
    // The area holding a table under this alias (any letter case).
    std::optional<int> find(std::string_view alias) const;
    // The first area in from..to with no table open.
    std::optional<int> first_free(int from, int to) const;

    // Records carrying the deleted flag are invisible to every move, iteration, copy and count
    // while this is on. On from the start: the program keeps it on for its whole run.
    bool hide_deleted() const { return hide_deleted_; }
    void set_hide_deleted(bool on) { hide_deleted_ = on; }

    // Opens a table in the current area, closing what was open there, and goes to its first
    // visible record. The alias defaults to the file name without extension, in upper case; an
    // alias another area holds is refused. Errors as Table::open.
    Status use(const std::string& path, std::string_view alias, fs::ShareMode mode,
               const OpenOptions& options = {});
    Status close(int number);
    Status close_all();

  private:
    std::vector<std::unique_ptr<Area>> areas_;  // index 0 is area 1
    int current_ = kFirst;
    bool hide_deleted_ = true;
};

}  // namespace vq5::table
