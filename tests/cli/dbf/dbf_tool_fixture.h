// Helpers of the data directory tool's tests: a throw-away data folder with tables and
// indexes written through the engine, byte patches that damage them the way a crash or a
// bad copy would, and the tool run in this process with its output captured.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "cli/dbf/commands.h"
#include "platform/fs/fs_test_tree.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/date.h"
#include "platform/table/dbf_format.h"
#include "platform/table/index_build.h"
#include "platform/table/ntx_format.h"
#include "platform/table/table.h"
#include "platform/table/table_record_source.h"

namespace vq5::dbf_tool::testing {

using fs::testing::TestTree;

struct ToolRun {
    int code = -1;
    std::string out;
    std::string err;
};

inline ToolRun run_tool_here(const std::vector<std::string>& args) {
    std::ostringstream out, err;
    ToolIo io{out, err, false};
    ToolRun r;
    r.code = run_tool(args, io);
    r.out = out.str();
    r.err = err.str();
    return r;
}

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Overwrites bytes of a file in place.
inline void patch(const std::string& path, std::uint64_t offset, const std::string& bytes) {
    std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
    f.seekp(static_cast<std::streamoff>(offset));
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(f.good()) << "cannot patch " << path;
}

inline std::uint32_t u32_at(const std::string& path, std::uint64_t offset) {
    const std::string bytes = read_bytes(path);
    return table::dbf::get_u32(bytes.data() + offset);
}

// The byte offset of item `slot` on the page at `page` of an index file.
inline std::uint64_t item_at(const std::string& path, std::uint32_t page, int slot) {
    const std::string bytes = read_bytes(path);
    return page + table::get_u16(reinterpret_cast<const std::uint8_t*>(bytes.data()) + page +
                                 table::kNtxCountSize + table::kNtxOffsetEntrySize * slot);
}

inline std::string u32_bytes(std::uint32_t v) {
    std::string s(4, '\0');
    table::dbf::put_u32(s.data(), v);
    return s;
}

// Where a field of a record starts in a table file.
inline std::uint64_t field_offset(const std::string& table_path, std::uint32_t recno,
                                  const std::string& field) {
    const std::string head = read_bytes(table_path).substr(0, 32);
    const table::dbf::Header h = table::dbf::decode_header(head.data());
    auto t = table::Table::open(table_path, fs::ShareMode::shared);
    EXPECT_TRUE(t.ok());
    const int i = *t.value()->field_index(field);
    return h.header_length + std::uint64_t{recno - 1} * h.record_length +
           static_cast<std::uint64_t>(t.value()->field(i).offset);
}

inline FixedClock fixture_clock() {
    return FixedClock(*make_date(2026, 3, 15), 12 * 3600);
}

// A table written through the engine: one row of values per record, in field order;
// rows listed in `deleted` (counted from 1) carry the deleted flag.
inline void make_table(const std::string& path, const std::vector<table::FieldDef>& fields,
                       const std::vector<std::vector<Value>>& rows,
                       const std::vector<std::uint32_t>& deleted = {}) {
    const FixedClock clock = fixture_clock();
    ASSERT_TRUE(table::create_table(path, fields, &clock).ok()) << path;
    table::OpenOptions options;
    options.clock = &clock;
    auto opened = table::Table::open(path, fs::ShareMode::exclusive, options);
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    table::Table& t = *opened.value();
    for (std::size_t r = 0; r < rows.size(); ++r) {
        ASSERT_TRUE(t.append_blank().ok());
        for (std::size_t i = 0; i < rows[r].size(); ++i) {
            if (rows[r][i].is_nil()) continue;
            const table::Status s = t.set(static_cast<int>(i), rows[r][i]);
            ASSERT_TRUE(s.ok()) << s.error().message();
        }
        for (std::uint32_t d : deleted) {
            if (d == r + 1) {
                ASSERT_TRUE(t.set_deleted(true).ok());
            }
        }
    }
    ASSERT_TRUE(t.close().ok());
}

// An index of a table built the way the maintenance run builds it.
inline void make_index(const std::string& table_path, const std::string& index_path,
                       const std::string& expression, bool unique = false) {
    auto opened = table::Table::open(table_path, fs::ShareMode::exclusive);
    ASSERT_TRUE(opened.ok()) << opened.error().message();
    table::Table& t = *opened.value();
    const table::TableRecordSource source(t);
    const table::KeyExprResult key = table::KeyExpr::compile(expression, source);
    ASSERT_TRUE(key.ok()) << key.error().message();
    const table::RecordAt at = [&](std::uint32_t r) -> const table::RecordSource* {
        return t.go_to(r).ok() && !t.at_end() ? &source : nullptr;
    };
    const table::Status s =
        table::build_index(index_path, key.value(), unique, t.known_count(), at);
    ASSERT_TRUE(s.ok()) << s.error().message();
}

// Stock items with a memo field: 80 records, so an index on MAG+INDEKS (9 bytes, 52 keys
// a page) has a root over two leaves. Records 5 and 40 are deleted; texts carry code page
// 852 letters, commas and quotes; some values are empty.
inline const std::vector<table::FieldDef>& stock_fields() {
    static const std::vector<table::FieldDef> fields = {
        {"MAG", 'C', 1},       {"INDEKS", 'C', 8}, {"NAZWA", 'C', 30},  {"CENA", 'N', 10, 2},
        {"ILOSC", 'N', 12, 3}, {"DATA", 'D', 8},   {"AKTYWNY", 'L', 1}, {"OPIS", 'M', 10},
    };
    return fields;
}

inline std::vector<std::vector<Value>> stock_rows(int n = 80) {
    // cp852: 0xA5 a-ogonek, 0x9D L-stroke, 0x88 l-stroke, 0xBE z-dot, 0x86 c-acute.
    static const char* const kNames[] = {
        "Mas\x86o extra", "\x9Dopata, stalowa", "Cukier \"kryszta\x88\"",
        "  wci\xA5gnik",  "R\xA5\x86 ",         ""};
    std::vector<std::vector<Value>> rows;
    for (int i = 1; i <= n; ++i) {
        char indeks[16];
        std::snprintf(indeks, sizeof indeks, "T%05d", (i * 37) % 1000);
        std::vector<Value> row = {
            Value::text(i % 3 == 0 ? "2" : "1"),
            Value::text(indeks),
            Value::text(kNames[i % 6]),
            i % 7 == 0 ? Value() : Value::number((i % 11 - 3) * 12.25, 2),
            Value::number(i * 1.5, 3),
            i % 5 == 0 ? Value::empty_date()
                       : Value::date(*make_date(2026, 1 + i % 12, 1 + i % 28)),
            i % 4 == 0 ? Value() : Value::logical(i % 2 == 0),
            Value::text(i % 3 == 1 ? "Uwagi do \xBE"
                                     "etonu nr " +
                                         std::to_string(i) + "\r\nlinia 2"
                                   : ""),
        };
        rows.push_back(std::move(row));
    }
    return rows;
}

}  // namespace vq5::dbf_tool::testing
