// Helpers of the device-table tests: tables written record by record in code, read back in
// order by an open of their own, and their layout as Debian's dbfread reads it.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "db/db_session.h"
#include "platform/table/work_areas.h"
#include "support/shell.h"

namespace vq5::db::testing {

using Record = std::map<std::string, Value>;

// A table file (relative POSIX name with extension) of `fields` holding `records`.
inline void write_table(DbSession& db, const std::string& relative,
                        const std::vector<table::FieldDef>& fields,
                        const std::vector<Record>& records) {
    db.make_table(relative, fields);
    table::WorkAreas areas;
    ASSERT_TRUE(areas.use(db.path(relative), "t", fs::ShareMode::exclusive).ok());
    for (const Record& r : records) {
        ASSERT_TRUE(areas.current().append_blank().ok());
        for (const auto& [field, value] : r) {
            ASSERT_TRUE(areas.current().set(field, value).ok()) << field;
        }
    }
    ASSERT_TRUE(areas.close_all().ok());
}

// One field of every visible record, in physical order, trimmed when text.
inline std::vector<std::string> column(DbSession& db, const std::string& relative,
                                       const std::string& field) {
    std::vector<std::string> values;
    auto t = db.open_other(relative);
    if (!t) return values;
    const std::uint32_t count = t->record_count().value();
    for (std::uint32_t n = 1; n <= count; ++n) {
        EXPECT_TRUE(t->go_to(n).ok());
        if (t->deleted()) continue;
        const Value v = t->get(field);
        values.push_back(v.is_text()   ? rtrim(v.as_text())
                         : v.is_date() ? format_dmy(v.as_date())
                                       : std::to_string(v.as_number()));
    }
    return values;
}

// "NAME C 3 0," for each field, as the engine reads the file.
inline std::string layout_text(const std::vector<table::FieldDef>& fields) {
    std::string text;
    for (const table::FieldDef& f : fields) {
        text += f.name + " " + f.type + " " + std::to_string(f.width) + " " +
                std::to_string(f.decimals) + ",";
    }
    return text;
}

// The same as Debian's dbfread reads it; empty when dbfread is not installed.
inline std::string dbfread_layout(const std::string& path) {
    return vq5::testing::run(
        "/usr/bin/python3 -c " +
        vq5::testing::quote("import sys,dbfread\n"
                            "t=dbfread.DBF(sys.argv[1],encoding='cp852')\n"
                            "print(''.join('%s %s %d %d,'%(f.name,f.type,f.length,f.decimal_count)"
                            " for f in t.fields),end='')\n"
                            "list(t)") +
        " " + vq5::testing::quote(path));
}

}  // namespace vq5::db::testing
