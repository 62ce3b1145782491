// Helpers of the table tests: a throw-away folder, a clock that stands still, table files
// built byte by byte the way other programs lay them out, and short ways to open and read.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/fs/fs_test_tree.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/date.h"
#include "platform/table/dbf_format.h"
#include "platform/table/table.h"

namespace vq5 {
// Values in test failures as the system would show them.
inline void PrintTo(const Value& v, std::ostream* os) {
    switch (v.type()) {
        case Value::Type::nil:
            *os << "NIL";
            break;
        case Value::Type::text:
            *os << '"' << v.as_text() << '"';
            break;
        case Value::Type::number:
            *os << v.as_number() << " (" << v.decimals() << " dec)";
            break;
        case Value::Type::date:
            *os << "date " << format_yyyymmdd(v.as_date());
            break;
        case Value::Type::logical:
            *os << (v.as_logical() ? ".T." : ".F.");
            break;
    }
}
}  // namespace vq5

namespace vq5::table::testing {

using fs::testing::TestTree;

// 15 March 2026, the day every test table is written on.
inline FixedClock test_clock() {
    return FixedClock(*make_date(2026, 3, 15), 12 * 3600);
}

inline JulianDay ymd(int y, int m, int d) {
    return *make_date(y, m, d);
}

struct RawField {
    std::string name;  // written as given (junk after the NUL comes through `name_bytes`)
    char type;
    int width;
    int decimals = 0;
    std::string name_bytes = {};  // all 11 name bytes when set
};

// How a hand-made file differs from the way we write them.
struct RawShape {
    std::uint8_t version = 0x03;
    std::uint8_t year_byte = 126;
    std::uint8_t month = 3;
    std::uint8_t day = 15;
    bool two_byte_terminator = false;  // the dBase III way: 0x0D alone
    bool end_mark = true;              // 0x1A after the last record
    std::int64_t count = -1;           // header count; -1 = the number of records given
};

// A table file as bytes: header, descriptors, terminator, records (each given without its
// deletion flag when it is one byte short of the record length) and the end mark.
inline std::string dbf_bytes(const std::vector<RawField>& fields,
                             const std::vector<std::string>& records, const RawShape& shape = {}) {
    int record_length = 1;
    for (const RawField& f : fields) record_length += f.type == 'C' ? f.width : f.width;
    const std::size_t header_length = 32 + 32 * fields.size() + (shape.two_byte_terminator ? 2 : 1);
    std::string out(header_length, '\0');
    out[0] = static_cast<char>(shape.version);
    out[1] = static_cast<char>(shape.year_byte);
    out[2] = static_cast<char>(shape.month);
    out[3] = static_cast<char>(shape.day);
    dbf::put_u32(
        out.data() + 4,
        static_cast<std::uint32_t>(shape.count >= 0 ? shape.count : std::int64_t(records.size())));
    dbf::put_u16(out.data() + 8, static_cast<std::uint16_t>(header_length));
    dbf::put_u16(out.data() + 10, static_cast<std::uint16_t>(record_length));
    for (std::size_t i = 0; i < fields.size(); ++i) {
        char* d = out.data() + 32 + 32 * i;
        const RawField& f = fields[i];
        if (!f.name_bytes.empty()) {
            std::copy(f.name_bytes.begin(), f.name_bytes.end(), d);
        } else {
            std::copy(f.name.begin(), f.name.end(), d);
        }
        d[11] = f.type;
        d[16] = static_cast<char>(f.width & 0xFF);
        d[17] = static_cast<char>(f.type == 'C' ? (f.width >> 8) : f.decimals);
    }
    out[32 + 32 * fields.size()] = 0x0D;
    for (const std::string& r : records) {
        if (static_cast<int>(r.size()) == record_length - 1) out += ' ';
        out += r;
    }
    if (shape.end_mark) out += '\x1A';
    return out;
}

inline std::unique_ptr<Table> open_table(const std::string& path,
                                         fs::ShareMode mode = fs::ShareMode::exclusive,
                                         const Clock* clock = nullptr) {
    OpenOptions options;
    options.clock = clock;
    Result<std::unique_ptr<Table>> t = Table::open(path, mode, options);
    EXPECT_TRUE(t.ok()) << (t.ok() ? "" : t.error().message());
    return t.ok() ? std::move(t.value()) : nullptr;
}

inline void expect_ok(const Status& s) {
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error().message());
}

// The value of a field by name of the current record.
inline Value field_of(const Table& t, const std::string& name) {
    std::optional<int> i = t.field_index(name);
    EXPECT_TRUE(i.has_value()) << name;
    return i ? t.get(*i) : Value();
}

inline std::string text_of(const Table& t, const std::string& name) {
    Value v = field_of(t, name);
    return v.is_text() ? v.as_text() : "<not a text>";
}

inline double number_of(const Table& t, const std::string& name) {
    Value v = field_of(t, name);
    return v.is_number() ? v.as_number() : -999999.0;
}

inline void put(Table& t, const std::string& name, const Value& v) {
    std::optional<int> i = t.field_index(name);
    ASSERT_TRUE(i.has_value()) << name;
    expect_ok(t.set(*i, v));
}

}  // namespace vq5::table::testing
