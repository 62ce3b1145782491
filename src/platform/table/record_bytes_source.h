// A record's bytes as a key expression reads them, so that the slices of a check or of an
// index build take the keys of their records on their own threads. The table lends only its field
// layout, which nobody changes while the check runs. Memo texts are not read: no key can name a
// memo field.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/table/key_expr.h"
#include "platform/table/table.h"

namespace vq5::table {

class RecordBytesSource final : public RecordSource {
  public:
    explicit RecordBytesSource(const Table& layout);

    // The whole record, deletion flag first.
    void set(std::string_view record, std::uint32_t recno) {
        record_ = record;
        recno_ = recno;
    }

    std::optional<int> field_index(std::string_view name) const override;
    vq5::Value field_value(int index) const override;
    char field_type(int index) const override;
    int field_width(int index) const override;
    int field_decimals(int index) const override;
    std::uint32_t recno() const override { return recno_; }
    const RecordSource* related(std::string_view alias) const override;
    std::string_view record_bytes() const override { return record_; }
    int field_offset(int index) const override { return layout_.field(index).offset; }

  private:
    const Table& layout_;
    std::string alias_;
    std::string_view record_;
    std::uint32_t recno_ = 0;
};

}  // namespace vq5::table
