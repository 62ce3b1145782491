/*
 * Lets a key expression read one record's fields from bytes handed in through set(), using the
 * table only for its field layout. Values are decoded from slices of those bytes at each field's
 * offset and width, and the alias is taken from the table's path once, at construction.
 */
#include "platform/table/record_bytes_source.h"

#include "platform/fs/ascii_case.h"
#include "platform/table/field_codec.h"
#include "platform/table/table_record_source.h"

namespace vq5::table {

RecordBytesSource::RecordBytesSource(const Table& layout)
    : layout_(layout), alias_(alias_of_path(layout.path())) {}

std::optional<int> RecordBytesSource::field_index(std::string_view name) const {
    return layout_.field_index(name);
}

vq5::Value RecordBytesSource::field_value(int index) const {
    const Field& f = layout_.field(index);
    // Memo fields give empty text without reading the memo file.
    if (f.type == 'M') return vq5::Value::text(std::string());
    return decode_field(
        f, record_.substr(static_cast<std::size_t>(f.offset), static_cast<std::size_t>(f.width)));
}

char RecordBytesSource::field_type(int index) const {
    return layout_.field(index).type;
}

int RecordBytesSource::field_width(int index) const {
    return layout_.field(index).width;
}

int RecordBytesSource::field_decimals(int index) const {
    return layout_.field(index).decimals;
}

const RecordSource* RecordBytesSource::related(std::string_view alias) const {
    return fs::ascii_iequals(alias, alias_) ? this : nullptr;
}

}  // namespace vq5::table
