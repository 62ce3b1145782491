#include "platform/table/area_order.h"

namespace vq5::table {

namespace {

std::string fitted(std::string key, int size) {
    key.resize(static_cast<std::size_t>(size), ' ');
    return key;
}

Status first_error(Status a, const Status& b) {
    return a.ok() ? b : a;
}

}  // namespace

std::string AreaIndex::key_of(const RecordSource& record) const {
    return fitted(key.key(record), file.key_size());
}

std::string AreaIndex::sought_key(const vq5::Value& value) const {
    std::string bytes = key.key_of(value);
    if (bytes.size() > static_cast<std::size_t>(file.key_size())) {
        bytes.resize(static_cast<std::size_t>(file.key_size()));
    }
    return bytes;
}

Status AreaOrders::open(const std::string& path, const RecordSource& layout,
                        const NtxOpenOptions& options) {
    Result<NtxIndex> file = NtxIndex::open(path, options);
    if (!file.ok()) return file.error();
    KeyExprResult key = KeyExpr::compile(file.value().key_text(), layout);
    if (!key.ok()) {
        return make_fault(Fault::bad_request, path, "index key: " + key.error().message());
    }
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
    if (order_ > 0) at(order_).placed_for.reset();
    return true;
}

std::vector<std::string> AreaOrders::keys(const RecordSource& record) const {
    std::vector<std::string> out;
    out.reserve(list_.size());
    for (const AreaIndex& ix : list_) out.push_back(ix.key_of(record));
    return out;
}

Status AreaOrders::update(const std::vector<std::string>& before, const RecordSource& record) {
    Status result;
    for (std::size_t i = 0; i < list_.size() && i < before.size(); ++i) {
        AreaIndex& ix = list_[i];
        std::string now = ix.key_of(record);
        if (now == before[i]) continue;
        ix.placed_for.reset();  // the record moved: its cursor is found again by the new key
        Result<bool> changed = ix.file.change_key(before[i], now, record.recno());
        if (!changed.ok()) result = first_error(result, changed.error());
    }
    return result;
}

Status AreaOrders::insert(const RecordSource& record) {
    Status result;
    for (AreaIndex& ix : list_) {
        Result<bool> added = ix.file.insert(ix.key_of(record), record.recno());
        if (!added.ok()) result = first_error(result, added.error());
    }
    return result;
}

}  // namespace vq5::table
