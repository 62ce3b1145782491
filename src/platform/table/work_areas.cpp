/*
 * Moves a work area's current record over its table and keeps the set of 250 numbered areas that
 * open and close tables. Physical-order moves step through Table::go_to and pass over every record
 * visible() rejects; moves in index order go through the controlling index instead. Every public
 * move clears found_, sets bof_, and hands its status to moved(), so related child areas follow
 * only a move that succeeded. WorkAreas owns each Area, and each Area reads the hide-deleted
 * setting back through its owner pointer.
 */
#include "platform/table/work_areas.h"

#include <algorithm>

#include "platform/fs/ascii_case.h"
#include "platform/runtime/errors.h"

namespace vq5::table {

// --- Area: the table, the flags, and moves in physical order ---

Table& Area::table() {
    if (!table_) throw RuntimeError("work area " + std::to_string(number_) + " is not in use");
    return *table_;
}

const Table& Area::table() const {
    if (!table_) throw RuntimeError("work area " + std::to_string(number_) + " is not in use");
    return *table_;
}

// An empty area reports record 0 here instead of throwing as table() does.
std::uint32_t Area::recno() const {
    return table_ ? table_->recno() : 0;
}

// Needs an open table. The deleted check comes first, so with hiding on the filter is never asked
// about a deleted record.
bool Area::visible() const {
    const Table& t = *table_;
    if (owner_->hide_deleted() && t.deleted()) return false;
    return !filter_ || filter_(t);
}

TableError Area::refusal(std::string what) const {
    // With no table open the fault carries an empty path.
    return make_fault(Fault::bad_request, table_ ? table_->path() : std::string(), std::move(what));
}

void Area::clear() {
    relations_.clear();
    orders_.clear();
    // record_ was built from *table_, so it is reset before the table it reads.
    record_.reset();
    table_.reset();
    alias_.clear();
    filter_ = nullptr;
    bof_ = true;
    found_ = false;
}

// From the current record on to the first visible one, or the end.
Status Area::forward_to_visible() {
    Table& t = *table_;
    // At the end the loop stops without asking visible() about the blank end record.
    while (!t.at_end() && !visible()) {
        if (Status s = t.go_to(t.recno() + 1, Fetch::read_ahead); !s) return s;
    }
    return {};
}

Status Area::step_forward() {
    Table& t = *table_;
    if (Status s = t.go_to(t.recno() + 1, Fetch::read_ahead); !s) return s;
    return forward_to_visible();
}

// One visible record back; on none, the beginning flag on the first visible record.
Status Area::step_back() {
    Table& t = *table_;
    std::uint32_t r = t.recno();
    if (t.at_end()) {
        if (Status s = t.refresh_count(); !s) return s;
        // On the end the search starts past the last record: with 10 records r becomes 11, so
        // record 10 is tried first.
        r = t.known_count() + 1;
    }
    while (r > 1) {
        --r;
        if (Status s = t.go_to(r, Fetch::read_ahead); !s) return s;
        if (!t.at_end() && visible()) return {};
    }
    // No visible record before the start: physical_top lands on the first visible one, or on the
    // end if there is none.
    Status s = physical_top();
    bof_ = true;
    return s;
}

Status Area::physical_top() {
    Table& t = *table_;
    Status s = t.go_to(1, Fetch::fresh);
    return s ? forward_to_visible() : s;
}

Status Area::physical_bottom() {
    Table& t = *table_;
    Status s = t.refresh_count();
    if (s) s = t.go_to(t.known_count(), Fetch::fresh);
    while (s && !t.at_end() && !visible()) {
        // If record 1 is hidden too, no earlier record is left, so the move goes to the end.
        if (t.recno() == 1) {
            s = t.go_to(0);  // nothing visible: the end
        } else {
            s = t.go_to(t.recno() - 1, Fetch::read_ahead);
        }
    }
    return s;
}

// --- Area: moves in the area's order ---

Status Area::go_top() {
    Table& t = table();
    found_ = false;
    AreaIndex* ix = orders_.controlling();
    Status s = ix != nullptr ? index_top(*ix) : physical_top();
    // bof_ is set only when the top move landed on the end, that is, when no record is visible.
    bof_ = t.at_end();
    return moved(s);
}

Status Area::go_bottom() {
    Table& t = table();
    found_ = false;
    AreaIndex* ix = orders_.controlling();
    Status s = ix != nullptr ? index_bottom(*ix) : physical_bottom();
    bof_ = t.at_end();
    return moved(s);
}

Status Area::skip(std::int64_t n) {
    Table& t = table();
    found_ = false;
    // skip(0) still passes through moved(), so related areas follow the reread record.
    if (n == 0) return moved(t.reread());
    AreaIndex* ix = orders_.controlling();
    bof_ = false;
    if (n > 0) {
        // Steps left over once the end is reached are dropped.
        for (std::int64_t i = 0; i < n && !t.at_end(); ++i) {
            if (Status s = ix != nullptr ? index_step_forward(*ix) : step_forward(); !s) return s;
        }
        return moved({});
    }
    for (std::int64_t i = 0; i < -n; ++i) {
        if (Status s = ix != nullptr ? index_step_back(*ix) : step_back(); !s) return s;
        // Stops once a step went before the first visible record, so extra back steps do nothing.
        if (bof_) break;
    }
    return moved({});
}

Status Area::go_to(std::uint32_t recno) {
    Table& t = table();
    found_ = false;
    // The controlling index's cursor is put on this record by the next move in index order
    // (its place no longer matches the record number).
    Status s = t.go_to(recno, Fetch::fresh);
    // A number outside the table also lands on the end, but only an empty table sets the beginning
    // flag.
    bof_ = t.at_end() && t.known_count() == 0;
    return moved(s);
}

Status Area::moved(Status s) {
    // A failed move leaves the child areas where they were.
    if (!s) return s;
    return follow_relations();
}

// --- WorkAreas ---

WorkAreas::WorkAreas() {
    areas_.reserve(kLast);
    for (int n = kFirst; n <= kLast; ++n)
        areas_.push_back(std::unique_ptr<Area>(new Area(n, this)));
}

WorkAreas::~WorkAreas() {
    (void)close_all();
}

Area& WorkAreas::area(int number) {
    if (number < kFirst || number > kLast) {
        throw RuntimeError("work area " + std::to_string(number) + " does not exist");
    }
    // Area n is stored at index n - 1.
    return *areas_[static_cast<std::size_t>(number - kFirst)];
}

const Area& WorkAreas::area(int number) const {
    return const_cast<WorkAreas*>(this)->area(number);
}

void WorkAreas::select(int number) {
    (void)area(number);
    current_ = number;
}

std::optional<int> WorkAreas::find(std::string_view alias) const {
    for (const auto& a : areas_) {
        if (a->in_use() && fs::ascii_iequals(a->alias_, alias)) return a->number_;
    }
    return std::nullopt;
}

std::optional<int> WorkAreas::first_free(int from, int to) const {
    // The range is clamped, so first_free(0, 300) searches areas 1 to 250.
    for (int n = std::max(from, kFirst); n <= std::min(to, kLast); ++n) {
        if (!area(n).in_use()) return n;
    }
    return std::nullopt;
}

Status WorkAreas::use(const std::string& path, std::string_view alias, fs::ShareMode mode,
                      const OpenOptions& options) {
    Area& a = current();
    // The old table is closed before the alias check, so reopening under the same alias is not
    // refused. A close error is kept but does not stop the open.
    Status closed = close(current_);
    const std::string name = alias.empty() ? alias_of_path(path) : std::string(alias);
    // On a refused alias the area stays empty, because its table is already closed.
    if (std::optional<int> holder = find(name)) {
        return make_fault(
            Fault::bad_request, path,
            "alias " + name + " is already in use in area " + std::to_string(*holder));
    }
    Result<std::unique_ptr<Table>> opened = Table::open(path, mode, options);
    if (!opened.ok()) return opened.error();
    a.table_ = std::move(opened.value());
    a.alias_ = name;
    // The lookup is a callback, so alias->field finds whatever table holds that alias when a key
    // is evaluated.
    a.record_.emplace(*a.table_, name, [this](std::string_view other) -> const RecordSource* {
        const std::optional<int> n = find(other);
        return n ? area(*n).record() : nullptr;
    });
    Status top = a.go_top();
    if (!closed.ok()) return closed;
    return top;
}

Status WorkAreas::close(int number) {
    Area& a = area(number);
    Status result;
    if (a.table_) result = a.table_->close();
    // The area is cleared even when closing the table failed.
    a.clear();
    for (auto& other : areas_) {
        std::erase_if(other->relations_,
                      [number](const Area::Relation& r) { return r.child == number; });
    }
    return result;
}

Status WorkAreas::close_all() {
    Status result;
    for (int n = kFirst; n <= kLast; ++n) {
        Status s = close(n);
        // Every area is closed; only the first failure is returned.
        if (result.ok() && !s.ok()) result = s;
    }
    return result;
}

}  // namespace vq5::table
