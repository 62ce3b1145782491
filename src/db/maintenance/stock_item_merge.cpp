#include "db/maintenance/stock_item_merge.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/primitives/rec_lock.h"
#include "platform/runtime/text.h"
#include "state/rounding.h"

namespace vq5::db {

namespace {

constexpr double kLockSeconds = 10;
// Where the merged keys are listed while the merge runs, below the message area.
constexpr int kShowRow = 21;
constexpr int kShowCol = 2;

constexpr const char* kQuantities[] = {"N_BO_I", "N_P_I", "N_R_I",    "B_BO_I",
                                       "B_P_I",  "B_R_I", "B_R_I_SD", "ILOSC"};

struct Item {
    std::uint32_t recno;
    std::string key;  // MAG + INDEKS as stored
};

std::string field_bytes(const table::Table& t, std::string_view name) {
    const std::optional<int> i = t.field_index(name);
    return i ? std::string(t.raw_field(*i)) : std::string();
}

// The records in key order, grouped by equal keys.
std::vector<std::vector<Item>> groups_by_key(table::Area& area) {
    std::vector<std::vector<Item>> groups;
    // moves in the order the merge reads; nothing changed waits in the buffer
    (void)area.set_order(1);
    for (table::Status moved = area.go_top(); moved && !area.eof(); moved = area.skip(1)) {
        const table::Table& t = area.table();
        Item item{area.recno(), field_bytes(t, "MAG") + field_bytes(t, "INDEKS")};
        if (groups.empty() || groups.back().front().key != item.key) groups.emplace_back();
        groups.back().push_back(std::move(item));
    }
    return groups;
}

// What a duplicate brings to the record it is merged into.
struct Carried {
    double price = 0;                                // CENA_01
    double opening = 0;                              // B_BO_I
    std::vector<std::pair<int, double>> quantities;  // field, amount
};

Carried carried_by(const table::Table& t) {
    Carried c;
    c.price = t.number("CENA_01");
    c.opening = t.number("B_BO_I");
    for (const char* name : kQuantities) {
        if (const std::optional<int> i = t.field_index(name)) {
            c.quantities.emplace_back(*i, t.number(name));
        }
    }
    return c;
}

// The fields of the kept record a merge changes, with what they held before it.
using Saved = std::vector<std::pair<int, Value>>;

Saved saved_of(const table::Table& t, const Carried& c) {
    Saved saved;
    if (const std::optional<int> price = t.field_index("CENA_01")) {
        saved.emplace_back(*price, t.get(*price));
    }
    for (const auto& [i, amount] : c.quantities) saved.emplace_back(i, t.get(i));
    return saved;
}

bool restore(table::Area& area, const Saved& saved) {
    for (const auto& [i, value] : saved) {
        if (!area.set(i, value)) return false;
    }
    return area.table().commit().ok();
}

bool add_to(table::Area& area, const Carried& c) {
    table::Table& t = area.table();
    const double opening = t.number("B_BO_I");
    if (opening + c.opening != 0.0) {
        if (const std::optional<int> price = t.field_index("CENA_01")) {
            const double average = state::NEWROUND(
                (t.number("CENA_01") * opening + c.price * c.opening) / (opening + c.opening), 4);
            if (!area.set(*price, Value::number(average, t.field(*price).decimals))) return false;
        }
    }
    for (const auto& [i, amount] : c.quantities) {
        const Value now = t.get(i);
        const double sum = (now.is_number() ? now.as_number() : 0.0) + amount;
        if (!area.set(i, Value::number(sum, t.field(i).decimals))) return false;
    }
    return t.commit().ok();
}

void show(Session& s, const table::Table& t) {
    const std::string line =
        field_bytes(t, "MAG") + " " + field_bytes(t, "INDEKS") + " " + field_bytes(t, "NAZWA");
    s.console().say(kShowRow, kShowCol, pad_right(line, 76));
}

// Merges one duplicate into the kept record; false leaves both as they were. The kept record
// takes the quantities before the duplicate is marked deleted: a station that stops between
// the two (a power cut) leaves the quantities counted twice, for the stock card to show,
// never lost.
bool merge_one(Session& s, table::Area& area, std::uint32_t kept, std::uint32_t duplicate) {
    if (!area.go_to(duplicate) || !REC_LOCK(s, kLockSeconds)) return false;
    const Carried c = carried_by(area.table());
    show(s, area.table());

    if (!area.go_to(kept) || !REC_LOCK(s, kLockSeconds)) return false;
    const Saved before = saved_of(area.table(), c);
    if (!add_to(area, c)) {
        (void)restore(area, before);  // as far as the table lets it: the merge has failed
        return false;
    }
    if (area.go_to(duplicate) && REC_LOCK(s, kLockSeconds) && area.set_deleted(true) &&
        area.table().commit()) {
        return true;
    }
    // The duplicate would not go: the kept record gets back what it had.
    if (area.go_to(kept) && REC_LOCK(s, kLockSeconds)) (void)restore(area, before);
    return false;
}

}  // namespace

int AS_DUBLOWANE(Session& s) {
    table::Area& area = s.areas().current();
    if (!area.in_use() || area.index_count() == 0) return 0;
    int merged = 0;
    for (const std::vector<Item>& group : groups_by_key(area)) {
        for (std::size_t i = 1; i < group.size(); ++i) {
            if (merge_one(s, area, group.front().recno, group[i].recno)) ++merged;
        }
    }
    // each merge was committed on its own: only the last lock goes
    (void)area.table().unlock();
    (void)area.go_top();
    return merged;
}

}  // namespace vq5::db
