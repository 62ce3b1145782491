// A table's current record as index keys and relation expressions read it: fields by name
// and number, the record number, and other work areas by alias for alias->field.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/table/key_expr.h"
#include "platform/table/table.h"

namespace vq5::table {

// The alias a table gets when none is given: the file name without its extension, in upper
// case ("05/12/as.dbf" -> "AS").
std::string alias_of_path(const std::string& path);

// Finds the record of another open area by its alias (any letter case); nullptr when there is
// no such area.
using AliasLookup = std::function<const RecordSource*(std::string_view alias)>;

class TableRecordSource final : public RecordSource {
  public:
    // `alias` is the name the table answers to itself (keys such as "fa_nx->zap" name their
    // own table); empty takes alias_of_path. Without `others`, any other alias is unknown, as
    // for a tool that evaluates the keys of one table alone.
    explicit TableRecordSource(const Table& table, std::string alias = {}, AliasLookup others = {});

    const Table& table() const { return *table_; }
    const std::string& alias() const { return alias_; }

    std::optional<int> field_index(std::string_view name) const override;
    vq5::Value field_value(int index) const override;
    char field_type(int index) const override;
    int field_width(int index) const override;
    int field_decimals(int index) const override;
    std::uint32_t recno() const override;
    const RecordSource* related(std::string_view alias) const override;
    std::string_view record_bytes() const override { return table_->raw_record(); }
    int field_offset(int index) const override { return table_->field(index).offset; }

  private:
    const Table* table_;
    std::string alias_;
    AliasLookup others_;
};

// A record as the file holds it, read apart from the table's current record (what the
// station that undoes another's unfinished index change keys it by). Memo fields read empty.
// Other areas are reached through `area`, the table's own current record source.
class StoredRecordSource final : public RecordSource {
  public:
    StoredRecordSource(const Table& table, std::string bytes, std::uint32_t recno,
                       const RecordSource* area)
        : table_(&table), bytes_(std::move(bytes)), recno_(recno), area_(area) {}

    std::optional<int> field_index(std::string_view name) const override;
    vq5::Value field_value(int index) const override;
    char field_type(int index) const override;
    int field_width(int index) const override;
    int field_decimals(int index) const override;
    std::uint32_t recno() const override { return recno_; }
    const RecordSource* related(std::string_view alias) const override;
    std::string_view record_bytes() const override { return bytes_; }
    int field_offset(int index) const override { return table_->field(index).offset; }

  private:
    const Table* table_;
    std::string bytes_;
    std::uint32_t recno_;
    const RecordSource* area_;
};

}  // namespace vq5::table
