/*
 * Lets key expressions read a table record through the RecordSource interface. TableRecordSource
 * forwards each question to the table's current record, while StoredRecordSource decodes fields
 * from its own copy of a record's bytes. Aliases resolve through related: a source's own alias
 * answers with the source itself, and any other alias goes to the lookup given at construction. A
 * StoredRecordSource borrows its area's answers, putting itself in place of the area.
 */
#include "platform/table/table_record_source.h"

#include "platform/fs/ascii_case.h"
#include "platform/table/field_codec.h"

namespace vq5::table {

// For example, "data/as.dbf" becomes "as.dbf", then "as", then "AS". Only '/' separates
// directories, and a leading dot is kept, so ".dbf" gives ".DBF".
std::string alias_of_path(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.resize(dot);
    return fs::ascii_upper(name);
}

// An empty alias is taken from the table's path.
TableRecordSource::TableRecordSource(const Table& table, std::string alias, AliasLookup others)
    : table_(&table),
      alias_(alias.empty() ? alias_of_path(table.path()) : std::move(alias)),
      others_(std::move(others)) {}

std::optional<int> TableRecordSource::field_index(std::string_view name) const {
    return table_->field_index(name);
}

vq5::Value TableRecordSource::field_value(int index) const {
    return table_->get(index);
}

char TableRecordSource::field_type(int index) const {
    return table_->field(index).type;
}

int TableRecordSource::field_width(int index) const {
    return table_->field(index).width;
}

int TableRecordSource::field_decimals(int index) const {
    return table_->field(index).decimals;
}

std::uint32_t TableRecordSource::recno() const {
    return table_->recno();
}

const RecordSource* TableRecordSource::related(std::string_view alias) const {
    // The own alias is compared ignoring ASCII case. Without a lookup, every other alias gives
    // nullptr.
    if (fs::ascii_iequals(alias, alias_)) return this;
    return others_ ? others_(alias) : nullptr;
}

std::optional<int> StoredRecordSource::field_index(std::string_view name) const {
    return table_->field_index(name);
}

vq5::Value StoredRecordSource::field_value(int index) const {
    const Field& f = table_->field(index);
    if (f.type == 'M') return vq5::Value::text(std::string());
    // The field is cut out of the held bytes by its offset and width, then decoded as the table
    // would decode it.
    return decode_field(f, std::string_view(bytes_).substr(static_cast<std::size_t>(f.offset),
                                                           static_cast<std::size_t>(f.width)));
}

char StoredRecordSource::field_type(int index) const {
    return table_->field(index).type;
}

int StoredRecordSource::field_width(int index) const {
    return table_->field(index).width;
}

int StoredRecordSource::field_decimals(int index) const {
    return table_->field(index).decimals;
}

const RecordSource* StoredRecordSource::related(std::string_view alias) const {
    // When the area answers with itself (the table's own alias), this source answers instead, so
    // own-table references read the stored bytes rather than the current record.
    const RecordSource* own = area_ != nullptr ? area_->related(alias) : nullptr;
    return own == area_ ? this : own;
}

}  // namespace vq5::table
