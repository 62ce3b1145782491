// The indexes open in one work area, in the order they were opened: each file with its key
// compiled against the area's table and a cursor, and which of them (if any) orders the
// area's moves. Keeping the files current when a record changes is done here too.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/table/key_expr.h"
#include "platform/table/ntx_index.h"
#include "platform/table/table.h"

namespace vq5::table {

struct AreaIndex {
    NtxIndex file;
    KeyExpr key;
    NtxCursor cursor;
    // The record the cursor was put on (0: the end of the table); nullopt when it was not put
    // on any, or the record's key has changed since.
    std::optional<std::uint32_t> placed_for;
    // The cursor stands on that record's own item; otherwise on the item after where it
    // would be (a unique index holds only the first record of a key).
    bool on_record = false;

    // The record's key as this file holds it: the expression's bytes fitted to the file's
    // key size (an index another program wrote for a field since widened keeps its size).
    std::string key_of(const RecordSource& record) const;
    // A sought value as bytes of this file's keys (see KeyExpr::key_of).
    std::string sought_key(const vq5::Value& value) const;
};

class AreaOrders {
  public:
    // Opens an index file and adds it at the end of the list; its key is compiled against
    // `record` (the area's current record of `table`). A key outside the expression language
    // fails with the unknown name. A station that finds another's unfinished change of the
    // file reads the record it names from `table` to index it as the file holds it.
    Status open(const std::string& path, Table& table, const RecordSource& record,
                const NtxOpenOptions& options);
    // Closes every index; the area is in physical order again.
    void clear();

    int size() const { return static_cast<int>(list_.size()); }
    bool empty() const { return list_.empty(); }
    // 0: physical order; otherwise the position in the list, from 1.
    int order() const { return order_; }
    // Chooses the controlling index by position (0: physical order). False, and nothing
    // changes, for a position outside 0..size().
    bool choose(int position);
    AreaIndex* controlling() { return order_ == 0 ? nullptr : &list_[order_ - 1]; }
    AreaIndex& at(int position) { return list_[static_cast<std::size_t>(position - 1)]; }
    const AreaIndex& at(int position) const {
        return list_[static_cast<std::size_t>(position - 1)];
    }

    // The record's key in every open index, in list order.
    std::vector<std::string> keys(const RecordSource& record) const;
    // Moves the record's items from the keys it had (`before`, from keys()) to those it has
    // now; indexes whose key did not change are not touched. All are tried; the first
    // failure is returned. `write_record` puts the record into the table file while the
    // changed indexes are still held (see NtxIndex::hold), so a station killed between the
    // index and the table write leaves both to be brought in line.
    Status update(const std::vector<std::string>& before, const RecordSource& record,
                  const std::function<Status()>& write_record);
    // A new record's items into every index, held the same way.
    Status insert(const RecordSource& record, const std::function<Status()>& write_record);
    // An append to the table (`append`, counting `count_before` records before it) with every
    // index held from before the append until the new record's items are in.
    Status append(std::uint32_t count_before, const std::function<Status()>& append,
                  const RecordSource& record);

  private:
    // Runs `body` with the indexes at `which` (positions from 0) held, taken in the order of
    // their paths so that two stations never wait on each other the other way round.
    Status held(std::vector<std::size_t> which, std::optional<std::uint32_t> append_after,
                const std::function<Status()>& body);
    Status insert_items(const RecordSource& record);

    std::vector<AreaIndex> list_;
    int order_ = 0;
};

}  // namespace vq5::table
