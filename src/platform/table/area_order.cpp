/*
 * Manages a work area's open index files. Open compiles each file's key and gives the file a view
 * of the table for reading other records' keys, and choose picks the controlling file. Update,
 * insert and append keep the files in step with record writes by holding the affected files around
 * a body that changes them and the table, trying every file and returning the first error.
 */
#include "platform/table/area_order.h"

#include <algorithm>

#include "platform/table/table_record_source.h"

namespace vq5::table {

namespace {

// Pads with blanks or truncates to the file's key size, so "AB" with size 4 becomes "AB  ".
std::string fitted(std::string key, int size) {
    key.resize(static_cast<std::size_t>(size), ' ');
    return key;
}

// Keeps the earliest failure: b is returned only when a succeeded.
Status first_error(Status a, const Status& b) {
    return a.ok() ? b : a;
}

}  // namespace

std::string AreaIndex::key_of(const RecordSource& record) const {
    return fitted(key.key(record), file.key_size());
}

// The value is only truncated, never padded, so a shorter sought value stays a prefix of the keys
// it should match.
std::string AreaIndex::sought_key(const vq5::Value& value) const {
    std::string bytes = key.key_of(value);
    if (bytes.size() > static_cast<std::size_t>(file.key_size())) {
        bytes.resize(static_cast<std::size_t>(file.key_size()));
    }
    return bytes;
}

Status AreaOrders::open(const std::string& path, Table& table, const RecordSource& record,
                        const NtxOpenOptions& options) {
    Result<NtxIndex> file = NtxIndex::open(path, options);
    if (!file.ok()) return file.error();
    KeyExprResult key = KeyExpr::compile(file.value().key_text(), record);
    if (!key.ok()) {
        return make_fault(Fault::bad_request, path, "index key: " + key.error().message());
    }
    NtxTableView view;
    // The lambdas capture the table and record by reference, so both must outlive this index.
    view.record_count = [&table] { return table.stored_count(); };
    view.key_of = [&table, &record, expr = key.value(), size = file.value().key_size()](
                      std::uint32_t recno) -> Result<std::optional<std::string>> {
        Result<std::optional<std::string>> bytes = table.stored_record(recno);
        if (!bytes.ok()) return bytes.error();
        // A record number with no stored record yields no key rather than an error.
        if (!bytes.value()) return std::optional<std::string>();
        const StoredRecordSource stored(table, std::move(*bytes.value()), recno, &record);
        return std::optional<std::string>(fitted(expr.key(stored), size));
    };
    file.value().set_table_view(std::move(view));
    list_.push_back(AreaIndex{std::move(file.value()), std::move(key.value()), {}, {}, false});
    return {};
}

void AreaOrders::clear() {
    list_.clear();
    order_ = 0;
}

bool AreaOrders::choose(int position) {
    if (position < 0 || position > size()) return false;
    order_ = position;
    // Forgetting the placement makes the next move put the cursor on the record again.
    if (order_ > 0) at(order_).placed_for.reset();
    return true;
}

std::vector<std::string> AreaOrders::keys(const RecordSource& record) const {
    std::vector<std::string> out;
    out.reserve(list_.size());
    for (const AreaIndex& ix : list_) out.push_back(ix.key_of(record));
    return out;
}

Status AreaOrders::held(std::vector<std::size_t> which, std::optional<std::uint32_t> append_after,
                        const std::function<Status()>& body) {
    std::sort(which.begin(), which.end(), [&](std::size_t a, std::size_t b) {
        return list_[a].file.path() < list_[b].file.path();
    });
    // taken counts only the files actually held, so after a failed hold just those are released.
    std::size_t taken = 0;
    Status result;
    for (; taken < which.size(); ++taken) {
        result = list_[which[taken]].file.hold(append_after);
        if (!result) break;
    }
    // The body runs only when every hold succeeded.
    if (result) result = body();
    while (taken > 0) result = first_error(result, list_[which[--taken]].file.release());
    return result;
}

Status AreaOrders::update(const std::vector<std::string>& before, const RecordSource& record,
                          const std::function<Status()>& write_record) {
    std::vector<std::size_t> changed;
    std::vector<std::string> now(list_.size());
    // Only positions present both in the open list and in before are compared.
    for (std::size_t i = 0; i < list_.size() && i < before.size(); ++i) {
        now[i] = list_[i].key_of(record);
        if (now[i] != before[i]) changed.push_back(i);
    }
    if (changed.empty()) return {};
    return held(changed, std::nullopt, [&]() -> Status {
        Status result;
        for (std::size_t i : changed) {
            AreaIndex& ix = list_[i];
            ix.placed_for.reset();  // the record moved: its cursor is found again by the new key
            Result<bool> moved = ix.file.change_key(before[i], now[i], record.recno());
            // A failure does not stop the loop, so the remaining indexes are still changed.
            if (!moved.ok()) result = first_error(result, moved.error());
        }
        // The record is written even when a key change failed.
        return first_error(result, write_record());
    });
}

Status AreaOrders::insert_items(const RecordSource& record) {
    Status result;
    for (AreaIndex& ix : list_) {
        // Each index gets the record's key; an error is kept but the later indexes are still
        // inserted.
        Result<bool> added = ix.file.insert(ix.key_of(record), record.recno());
        if (!added.ok()) result = first_error(result, added.error());
    }
    return result;
}

namespace {

// Positions 0 to n-1, so held takes every open index.
std::vector<std::size_t> every(std::size_t n) {
    std::vector<std::size_t> all(n);
    for (std::size_t i = 0; i < n; ++i) all[i] = i;
    return all;
}

}  // namespace

Status AreaOrders::insert(const RecordSource& record, const std::function<Status()>& write_record) {
    return held(every(list_.size()), std::nullopt,
                [&]() -> Status { return first_error(insert_items(record), write_record()); });
}

Status AreaOrders::append(std::uint32_t count_before, const std::function<Status()>& append,
                          const RecordSource& record) {
    // count_before reaches each hold as append_after; a failed append returns before any item is
    // inserted.
    return held(every(list_.size()), count_before, [&]() -> Status {
        if (Status s = append(); !s) return s;
        return insert_items(record);
    });
}

}  // namespace vq5::table
