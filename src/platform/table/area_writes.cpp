// Writes through a work area: the record changes in the table, and every open index of the
// area follows at once, so the other stations' next seek already finds the record by its
// new key. The table is written first for an append and last for a key change, as the other
// programs do; the indexes stay held across both writes (see NtxIndex::hold), so a station
// killed in between leaves the next one what it needs to make them agree.
#include "platform/table/work_areas.h"

namespace vq5::table {

Status Area::append_blank() {
    Table& t = table();
    found_ = false;
    if (orders_.empty()) {
        if (Status s = t.append_blank(); !s) return s;
        bof_ = false;
        return moved({});
    }
    // A count from before the append is all the journal needs: records appended since by
    // others are found indexed already when the journal is read.
    bool appended = false;
    Status indexed = orders_.append(
        t.known_count(),
        [&]() -> Status {
            Status s = t.append_blank();
            appended = s.ok();
            return s;
        },
        *record_);
    if (!appended) return indexed;
    bof_ = false;
    Status followed = moved({});
    return t.keep_write_fault(indexed.ok() ? followed : indexed);
}

Status Area::set(int index, const vq5::Value& value) {
    Table& t = table();
    if (orders_.empty() || t.at_end()) return t.set(index, value);
    const std::vector<std::string> before = orders_.keys(*record_);
    if (Status s = t.set(index, value); !s) return s;
    return t.keep_write_fault(orders_.update(before, *record_, [&t] { return t.write_record(); }));
}

Status Area::set(std::string_view field, const vq5::Value& value) {
    const std::optional<int> index = table().field_index(field);
    if (!index) return table().keep_write_fault(refusal("no field " + std::string(field)));
    return set(*index, value);
}

Status Area::set_raw(int index, std::string_view bytes) {
    Table& t = table();
    if (orders_.empty() || t.at_end()) return t.set_raw(index, bytes);
    const std::vector<std::string> before = orders_.keys(*record_);
    if (Status s = t.set_raw(index, bytes); !s) return s;
    return t.keep_write_fault(orders_.update(before, *record_, [&t] { return t.write_record(); }));
}

// No key can read the deleted flag, so the items stay as they are: a deleted record keeps
// its place in every index, and the moves pass over it while deleted records are hidden.
Status Area::set_deleted(bool deleted) {
    return table().set_deleted(deleted);
}

std::vector<std::string> Area::index_keys() const {
    if (!table_ || table_->at_end()) return {};
    return orders_.keys(*record_);
}

Status Area::keys_changed(const std::vector<std::string>& before) {
    Table& t = table();
    if (t.at_end() || before.empty()) return {};
    return orders_.update(before, *record_, [&t] { return t.write_record(); });
}

Status Area::index_new_record() {
    Table& t = table();
    if (t.at_end()) return {};
    return orders_.insert(*record_, [&t] { return t.write_record(); });
}

}  // namespace vq5::table
