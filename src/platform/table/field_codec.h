// Field values and field bytes: how a text, number, date or logical is stored in a record, and
// how the bytes other programs wrote are read back. Memo fields hold a .dbt block number here;
// the memo text itself is the memo file's business.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/runtime/value.h"
#include "platform/table/dbf_format.h"

namespace vq5::table {

// The value of a C, N, D or L field from its bytes (exactly field.width of them). Readers are
// lenient where other writers differ: blanks around numbers, lower-case logicals, an empty or
// impossible date (read as the empty date), a number that is not one ('*' of an overflow,
// stray bytes) read as 0. C keeps its trailing blanks, as the field holds them.
Value decode_field(const Field& field, std::string_view bytes);

// Whether a value of this kind may be stored in a field of `type` (C and M take texts).
bool field_accepts(char type, const Value& value);

// Writes `value` into the field's bytes at `out` (field.width of them): texts cut or padded
// with blanks, numbers right-aligned with exactly their decimals ('*' when they do not fit),
// dates as yyyymmdd or 8 blanks, logicals as T or F. False, with nothing written, for a value
// of a kind the field does not take, and for M (see encode_memo_block).
bool encode_field(const Field& field, const Value& value, char* out);

// The block number a memo field points at; nullopt for blanks (no memo) and for bytes that
// are no block number.
std::optional<std::uint32_t> decode_memo_block(std::string_view bytes);

// A memo field's 10 bytes: the block number right-aligned with blanks, or all blanks for none.
void encode_memo_block(std::optional<std::uint32_t> block, char* out);

}  // namespace vq5::table
