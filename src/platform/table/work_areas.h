// The work areas of a run: numbers 1 to 250, one of them current, each holding one open table
// under an alias, its open indexes with one controlling order, its position flags (end,
// beginning, found), an optional filter and relations that position other areas. Moves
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

#include "platform/table/area_order.h"
#include "platform/table/index_build.h"
#include "platform/table/table.h"
#include "platform/table/table_record_source.h"

namespace vq5::table {

// A condition over the current record of a table (a filter, a FOR or WHILE clause).
using RecordPredicate = std::function<bool(const Table&)>;

class WorkAreas;

class Area {
  public:
    int number() const { return number_; }
    bool in_use() const { return table_ != nullptr; }
    // The open table; asking an empty area for it is a run-time error. Moves and writes made
    // on the table itself bypass the area: its indexes do not learn of changed keys (see
    // index_keys()) and its relations do not follow.
    Table& table();
    const Table& table() const;
    const std::string& alias() const { return alias_; }
    // The current record as key expressions read it (alias->field reaches the other areas);
    // nullptr when no table is open.
    const RecordSource* record() const { return record_ ? &*record_ : nullptr; }

    // --- Moves, in the controlling index's order or physical order, over hidden records ---
    // Top and bottom read from the file; with no visible record both end and beginning are
    // set.
    Status go_top();
    Status go_bottom();
    // Past the last visible record: the end (record count + 1, blank fields). Before the first:
    // the beginning flag, positioned on the first visible record. skip(0) reads the current
    // record again from the file.
    Status skip(std::int64_t n = 1);
    // Goes to a record by number as it is, hidden or not, the way a saved position is
    // restored; a number outside the table lands on the end. A following skip continues in
    // index order from that record.
    Status go_to(std::uint32_t recno);
    // Seeks in the controlling index: a text matches every key that begins with it; a number
    // is sought as the STR text of the key's width, a date as DTOS (a DESCEND key wants the
    // value passed through DESCEND by the caller). Found: on the first visible record whose
    // key begins with the sought one. Not found: on the end. Without a controlling index the
    // seek is refused.
    Status seek(const vq5::Value& value);

    // On the end of the table (also after a move made on the table itself).
    bool eof() const { return table_ == nullptr || table_->at_end(); }
    bool bof() const { return bof_; }
    bool found() const { return found_; }
    void set_found(bool found) { found_ = found; }
    std::uint32_t recno() const;

    // --- Writes that keep every open index of the area current ---
    // Appends a blank record through the table and stands on it (see Table::append_blank);
    // its blank keys go into every index.
    Status append_blank();
    // Field writes (see Table::set and Table::set_raw); a changed key moves the record's item.
    Status set(int index, const vq5::Value& value);
    Status set(std::string_view field, const vq5::Value& value);
    Status set_raw(int index, std::string_view bytes);
    // The deleted flag. Deleted records keep their items; the moves hide them.
    Status set_deleted(bool deleted);
    // For changes made on the table directly (a copy of many fields at once): the current
    // record's keys in every open index before the change, handed to keys_changed() after it.
    std::vector<std::string> index_keys() const;
    Status keys_changed(const std::vector<std::string>& before);
    // A record appended on the table directly (a caller's own append attempt): its items go
    // into every open index.
    Status index_new_record();

    // --- Indexes ---
    // Opens an index file at the end of the area's list, shared or exclusive as the table is.
    // The order does not change (the first file opened into an empty list becomes the
    // controlling one, as USE ... INDEX does).
    Status open_index(const std::string& path);
    // Closes every index; physical order.
    void clear_indexes();
    // Builds an index of the table from a key text (every record, deleted ones too), then
    // makes it the area's only open index and the controlling one, on the top record, as
    // INDEX ON ... TO does. With `unique` only the first record of each key is indexed. A key
    // outside the expression language changes nothing; a failed build leaves no index open.
    Status create_index(const std::string& path, std::string_view key_text, bool unique = false);
    // Builds several index files of the table at once, reading its records once (index_build.h);
    // none is left open. A key outside the expression language builds nothing. Every file is
    // tried; the first failure is returned. `progress` is told the records gathered so far.
    struct NewIndex {
        std::string path;
        std::string key_text;
        bool unique = false;
    };
    Status create_indexes(const std::vector<NewIndex>& files, const BuildProgress& progress = {});
    // Builds every open index again from the table (after the table was emptied or packed);
    // the same order stays chosen; on the top record.
    Status reindex();
    int index_count() const { return orders_.size(); }
    // 0: physical order; otherwise the controlling index's position in the list, from 1.
    int order() const { return orders_.order(); }
    // Chooses the controlling index by position (0: physical order); the record stays and a
    // following skip goes on in the new order. A position past the list is refused.
    Status set_order(int position);
    // The key text and file of an open index by position from 1 (none: empty).
    std::string index_key(int position) const;
    std::string index_path(int position) const;

    // --- Relations: child areas that follow every move of this one ---
    // After each move of this area the child seeks the value of `key_text` (evaluated on this
    // area's record) in its controlling index, or goes to that record number when the value
    // is a number and the child has no index; with no match the child is on its end. A
    // relation that would make a circle is refused.
    Status add_relation(std::string_view child_alias, std::string_view key_text);
    void clear_relations() { relations_.clear(); }
    int relation_count() const { return static_cast<int>(relations_.size()); }

    // --- Filter ---
    void set_filter(RecordPredicate filter) { filter_ = std::move(filter); }
    void clear_filter() { filter_ = nullptr; }
    bool has_filter() const { return static_cast<bool>(filter_); }
    // The current record is neither hidden as deleted nor rejected by the filter.
    bool visible() const;

    Area(const Area&) = delete;
    Area& operator=(const Area&) = delete;

  private:
    friend class WorkAreas;
    Area(int number, WorkAreas* owner) : number_(number), owner_(owner) {}

    struct Relation {
        int child;  // area number
        KeyExpr key;
    };

    // Physical order.
    Status forward_to_visible();
    Status step_forward();
    Status step_back();
    Status physical_top();
    Status physical_bottom();
    // Index order.
    Status place_cursor(AreaIndex& ix);
    Status ensure_placed(AreaIndex& ix);
    Status land_on_end(AreaIndex* ix);
    Status index_forward(AreaIndex& ix);
    Status index_backward(AreaIndex& ix, bool& none);
    Status index_top(AreaIndex& ix);
    Status index_bottom(AreaIndex& ix);
    Status index_step_forward(AreaIndex& ix);
    Status index_step_back(AreaIndex& ix);
    // Relations follow a finished move.
    Status moved(Status s);
    Status follow_relations();
    bool leads_to(int number) const;
    NtxOpenOptions index_options() const;
    TableError refusal(std::string what) const;
    void clear();

    int number_;
    WorkAreas* owner_;
    std::unique_ptr<Table> table_;
    std::string alias_;
    std::optional<TableRecordSource> record_;
    AreaOrders orders_;
    std::vector<Relation> relations_;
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
    // Closes the area's indexes and table; relations into it from other areas stop.
    Status close(int number);
    Status close_all();

  private:
    std::vector<std::unique_ptr<Area>> areas_;  // index 0 is area 1
    int current_ = kFirst;
    bool hide_deleted_ = true;
};

}  // namespace vq5::table
