/*
 * Runs whole-table operations on a work area through one shared walk. The walk places the area at
 * the top, or on the current record when the scope says rest. It then tests the WHILE and FOR
 * predicates on each record in the area's order and hands each matching record to an action; only
 * for_each keeps the area's indexes up to date as records change. Copying, appending and totalling
 * build a list of field copies once, then each action appends a blank target record and fills it
 * from the current source record, either by raw bytes or by a value that the target re-encodes.
 * copy_to and total_to create their target and open it exclusively, then close it at the end;
 * append_from and total_into commit an already open target instead.
 */
#include "platform/table/table_ops.h"

#include "platform/table/field_codec.h"

namespace vq5::table {

namespace {

// The kinds of value fields hold, as appends between layouts compare them.
enum class Kind { text, number, date, logical };

// Any type other than N, D or L counts as text, so append_from copies between a C and an M field
// by value but never between, say, a C and an N field.
Kind kind_of(char type) {
    switch (type) {
        case 'N':
            return Kind::number;
        case 'D':
            return Kind::date;
        case 'L':
            return Kind::logical;
        default:
            return Kind::text;  // C and M
    }
}

// How one target field is filled from the source record.
struct FieldCopy {
    // Field index in the target table.
    int target;
    // Field index in the source table.
    int source;
    bool raw;  // same type, width and decimals, and not a memo: the bytes as they are
};

// Stops at the first field that fails and returns its status; fields before it stay set in the
// target record. Raw copies hand the source bytes to set_raw, which demands that their length
// equal the target width; the other copies go through get and set, so the target's codec
// re-encodes the value.
Status copy_fields(const std::vector<FieldCopy>& copies, const Table& from, Table& to) {
    for (const FieldCopy& c : copies) {
        Status s = c.raw ? to.set_raw(c.target, from.raw_field(c.source))
                         : to.set(c.target, from.get(c.source));
        if (!s) return s;
    }
    return {};
}

// Memo fields never count: their stored bytes name a block in their own table's memo file, so they
// must be copied as text.
bool same_storage(const Field& a, const Field& b) {
    return a.type == b.type && a.type != 'M' && a.width == b.width && a.decimals == b.decimals;
}

// Keeps the order of `indexes`, so field t of the new layout is source field indexes[t], with its
// name, type, width and decimals.
std::vector<FieldDef> defs_of(const Table& table, const std::vector<int>& indexes) {
    std::vector<FieldDef> defs;
    for (int i : indexes) {
        const Field& f = table.field(i);
        defs.push_back(FieldDef{f.name, f.type, f.width, f.decimals});
    }
    return defs;
}

// The new table is opened exclusively, so its appends take the in-memory path of append_blank and
// reach the file on flush, commit or close. A failed create returns its error without opening
// anything.
Result<std::unique_ptr<Table>> create_and_open(const std::string& path,
                                               const std::vector<FieldDef>& defs,
                                               const Clock* clock) {
    if (Status s = create_table(path, defs, clock); !s) return s.error();
    OpenOptions options;
    options.clock = clock;
    return Table::open(path, fs::ShareMode::exclusive, options);
}

// Both arguments are evaluated before the call, so a caller such as copy_to still closes or
// commits its target when the walk failed; the first failure wins.
Status first_error(Status a, Status b) {
    return a.ok() ? b : a;
}

// The walk of for_each; with `upkeep`, what the action changes in the record reaches the
// area's indexes (the walks that only read skip the cost of the keys).
Status walk(Area& area, const Scope& scope, const RecordAction& action, bool upkeep) {
    Table& t = area.table();
    // Key upkeep is pointless without open indexes, so it is switched off there.
    upkeep = upkeep && area.index_count() > 0;
    // With rest, the walk starts on the current record, stepping past it first when it is hidden.
    if (!scope.rest) {
        if (Status s = area.go_top(); !s) return s;
    } else if (!area.eof() && !area.visible()) {
        if (Status s = area.skip(1); !s) return s;
    }
    while (!area.eof()) {
        // A failing WHILE ends the walk with the area left on that record, not on the end.
        if (scope.while_condition && !scope.while_condition(t)) break;
        if (!scope.condition || scope.condition(t)) {
            // The keys are taken before the action so that keys_changed can compare them with the
            // keys after it.
            const std::vector<std::string> before =
                upkeep ? area.index_keys() : std::vector<std::string>();
            Status s = action(t);
            // keys_changed runs even when the action failed, so a partial change still reaches the
            // indexes; the action's error is the one returned.
            if (upkeep) s = first_error(s, area.keys_changed(before));
            if (!s) return s;
        }
        if (Status s = area.skip(1); !s) return s;
    }
    return {};
}

}  // namespace

// The only walk that passes index upkeep on to the action.
Status for_each(Area& area, const Scope& scope, const RecordAction& action) {
    return walk(area, scope, action, true);
}

// Counts the records that pass FOR up to the first one failing WHILE. An empty table gives 0.
Result<std::uint64_t> count_records(Area& area, const Scope& scope) {
    std::uint64_t n = 0;
    Status s = walk(
        area, scope,
        [&](Table&) {
            ++n;
            return Status();
        },
        false);
    if (!s) return s.error();
    return n;
}

Status copy_to(Area& source, const std::string& path, const std::vector<std::string>& fields,
               const Scope& scope, const Clock* clock) {
    const Table& from = source.table();
    std::vector<int> indexes;
    if (fields.empty()) {
        for (int i = 0; i < from.field_count(); ++i) indexes.push_back(i);
    } else {
        for (const std::string& name : fields) {
            std::optional<int> i = from.field_index(name);
            // An unknown name fails before anything is created at `path`.
            if (!i) return make_fault(Fault::bad_request, from.path(), "no field " + name);
            indexes.push_back(*i);
        }
    }
    Result<std::unique_ptr<Table>> opened = create_and_open(path, defs_of(from, indexes), clock);
    if (!opened.ok()) return opened.error();
    Table& to = *opened.value();
    std::vector<FieldCopy> copies;
    for (std::size_t i = 0; i < indexes.size(); ++i) {
        // The new layout repeats each source field's width and decimals, so every field but a memo
        // can be copied raw.
        copies.push_back(
            FieldCopy{static_cast<int>(i), indexes[i], from.field(indexes[i]).type != 'M'});
    }
    Status walked = walk(
        source, scope,
        [&](Table& record) -> Status {
            if (Status s = to.append_blank(); !s) return s;
            if (Status s = copy_fields(copies, record, to); !s) return s;
            return record.deleted() ? to.set_deleted(true) : Status();
        },
        false);
    // The target is closed even when the walk failed; a walk error takes precedence over a close
    // error.
    return first_error(walked, to.close());
}

Result<AppendCounts> append_from(Area& target, Area& source, const Scope& scope,
                                 const AppendAttempt& append) {
    Table& to = target.table();
    const Table& from = source.table();
    std::vector<FieldCopy> copies;
    // Matches each target field by name. Source fields with no target counterpart are ignored.
    for (int i = 0; i < to.field_count(); ++i) {
        const Field& tf = to.field(i);
        std::optional<int> j = from.field_index(tf.name);
        if (!j) continue;
        const Field& sf = from.field(*j);
        if (kind_of(sf.type) != kind_of(tf.type)) continue;  // left blank, never converted
        copies.push_back(FieldCopy{i, *j, same_storage(sf, tf)});
    }
    AppendCounts counts;
    Status walked = walk(
        source, scope,
        [&](Table& record) -> Status {
            // Busy from the attempt (for a shared target, another station appending or the new
            // record locked) skips the source record and counts it; any other error ends the walk.
            Status added = append ? append(to) : to.append_blank();
            if (!added) {
                if (added.error().kind != Fault::busy) return added;
                ++counts.skipped;
                return {};
            }
            if (Status s = copy_fields(copies, record, to); !s) return s;
            if (record.deleted()) {
                if (Status s = to.set_deleted(true); !s) return s;
            }
            // The record goes into the target's indexes once, with its keys filled in.
            if (Status s = target.index_new_record(); !s) return s;
            ++counts.appended;
            return {};
        },
        false);
    // The target is committed even after a failed walk, so the records already appended are kept.
    if (Status s = first_error(walked, to.commit()); !s) return s.error();
    return counts;
}

namespace {

// Gives the source index of every non-memo field in order; position t in the totals table is
// source field indexes[t].
std::vector<int> totalled_fields(const Table& from) {
    std::vector<int> indexes;
    for (int i = 0; i < from.field_count(); ++i) {
        if (from.field(i).type != 'M') indexes.push_back(i);
    }
    return indexes;
}

}  // namespace

std::vector<FieldDef> total_layout(const Table& source) {
    return defs_of(source, totalled_fields(source));
}

Result<std::uint64_t> total_into(Table& to, Area& source, const RecordKey& key,
                                 const std::optional<std::vector<std::string>>& sum_fields,
                                 const Scope& scope) {
    const Table& from = source.table();
    const std::vector<int> indexes = totalled_fields(from);
    // Only the number of fields is checked, not their names or types.
    if (to.field_count() != static_cast<int>(indexes.size())) {
        return make_fault(Fault::bad_request, to.path(), "not the layout of the totals");
    }
    // Sums by target field position: the target holds the source's fields less its memos.
    std::vector<bool> summed(indexes.size(), false);
    for (std::size_t t = 0; t < indexes.size(); ++t) {
        // Without a list, every numeric field is summed.
        summed[t] = !sum_fields && from.field(indexes[t]).type == 'N';
    }
    if (sum_fields) {
        for (const std::string& name : *sum_fields) {
            std::optional<int> i = from.field_index(name);
            // A named field that is missing or not numeric fails before any record is written. A
            // name given twice only marks its field again.
            if (!i || from.field(*i).type != 'N') {
                return make_fault(Fault::bad_request, from.path(), "no numeric field " + name);
            }
            for (std::size_t t = 0; t < indexes.size(); ++t) {
                if (indexes[t] == *i) summed[t] = true;
            }
        }
    }

    std::uint64_t groups = 0;
    std::optional<Value> group_key;
    std::vector<double> sums(indexes.size(), 0.0);
    // Writes the running sums into the current target record, which is the group's record, at the
    // target field's decimals.
    auto write_sums = [&]() -> Status {
        for (std::size_t t = 0; t < indexes.size(); ++t) {
            if (!summed[t]) continue;
            const Field& f = to.field(static_cast<int>(t));
            if (Status s = to.set(static_cast<int>(t), Value::number(sums[t], f.decimals)); !s) {
                return s;
            }
        }
        return {};
    };
    Status walked = walk(
        source, scope,
        [&](Table& record) -> Status {
            Value k = key(record);
            // A new group starts whenever the key differs from the previous record's key, so equal
            // keys that are not adjacent form separate groups.
            if (!group_key || !(*group_key == k)) {
                if (group_key) {
                    // The previous group's sums are written before the next record is appended,
                    // while its record is still current.
                    if (Status s = write_sums(); !s) return s;
                }
                group_key = std::move(k);
                if (Status s = to.append_blank(); !s) return s;
                ++groups;
                for (std::size_t t = 0; t < indexes.size(); ++t) {
                    // The group's record starts as the raw bytes of its first source record, and
                    // the sums are reset.
                    if (Status s = to.set_raw(static_cast<int>(t), record.raw_field(indexes[t]));
                        !s) {
                        return s;
                    }
                    sums[t] = 0.0;
                }
            }
            for (std::size_t t = 0; t < indexes.size(); ++t) {
                // Every record of the group adds to the sums, the first one included. For example,
                // keys A, A, B with amounts 2, 3, 5 give two records: A holding 5 and B holding 5.
                if (summed[t]) sums[t] += record.get(indexes[t]).as_number();
            }
            return {};
        },
        false);
    // The last group has no following key to close it, so its sums are written here, and only when
    // the walk succeeded.
    if (walked && group_key) walked = write_sums();
    if (walked) walked = to.commit();
    if (!walked) return walked.error();
    return groups;
}

Status total_to(Area& source, const std::string& path, const RecordKey& key,
                const std::optional<std::vector<std::string>>& sum_fields, const Scope& scope,
                const Clock* clock) {
    Result<std::unique_ptr<Table>> opened =
        create_and_open(path, total_layout(source.table()), clock);
    if (!opened.ok()) return opened.error();
    Table& to = *opened.value();
    Result<std::uint64_t> written = total_into(to, source, key, sum_fields, scope);
    return first_error(written ? Status() : Status(written.error()), to.close());
}

// The open indexes are built again from what is left, as the table's own indexes must.
Status zap(Area& area) {
    Status s = area.table().zap();
    // The index rebuild or go_top still runs when the table's zap failed; the zap error takes
    // precedence.
    return first_error(s, area.index_count() > 0 ? area.reindex() : area.go_top());
}

Status pack(Area& area) {
    Status s = area.table().pack();
    // As with zap, the area is repositioned even after a failed pack.
    return first_error(s, area.index_count() > 0 ? area.reindex() : area.go_top());
}

}  // namespace vq5::table
