#include "platform/table/index_build.h"

#include "platform/table/ntx_bulk.h"

namespace vq5::table {

Status build_index(const std::string& path, const KeyExpr& key, bool unique,
                   std::uint32_t record_count, const RecordAt& record_at) {
    NtxKeySet keys(key.key_size());
    keys.reserve(record_count);
    for (std::uint32_t recno = 1; recno <= record_count; ++recno) {
        const RecordSource* record = record_at(recno);
        if (record == nullptr) {
            return TableError{Fault::unreadable, path, -1,
                              "record " + std::to_string(recno) + " of the table cannot be read"};
        }
        keys.add(key.key(*record), recno);
    }
    NtxKeyInfo key_info;
    key_info.key_text = key.text();
    key_info.key_size = key.key_size();
    key_info.key_decimals = key.key_decimals();
    key_info.unique = unique;
    return create_ntx(path, key_info, keys);
}

}  // namespace vq5::table
