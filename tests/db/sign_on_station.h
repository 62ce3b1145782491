// Helpers of the sign-on tests: the company table as another program leaves it (its slot
// string and company name written straight into the file), and its fields read back by an
// open of their own.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "db/sign_on/company_table.h"
#include "platform/runtime/text.h"
#include "platform/table/table.h"

namespace vq5::db::testing {

// firma.dbf at `path` with the current layout and one record.
inline void make_company(const std::string& path, const std::string& slots,
                         const std::string& name = "", const std::string& period = "03.26",
                         int width = kSlotWidth) {
    ASSERT_TRUE(table::create_table(path, company_fields(width)).ok());
    auto opened = table::Table::open(path, fs::ShareMode::exclusive);
    ASSERT_TRUE(opened.ok());
    table::Table& t = *opened.value();
    ASSERT_TRUE(t.append_blank().ok());
    ASSERT_TRUE(t.set(*t.field_index("ST"), Value::text(slots)).ok());
    ASSERT_TRUE(t.set(*t.field_index("NODB"), Value::text(name)).ok());
    ASSERT_TRUE(t.set(*t.field_index("BMR"), Value::text(period)).ok());
    ASSERT_TRUE(t.close().ok());
}

// A text field of the first record, trailing blanks kept; "" when it cannot be read.
inline std::string company_field(const std::string& path, const std::string& field) {
    auto opened = table::Table::open(path, fs::ShareMode::shared);
    if (!opened.ok()) return "<" + opened.error().message() + ">";
    table::Table& t = *opened.value();
    const auto i = t.field_index(field);
    if (!i || t.at_end()) return "";
    const Value v = t.get(*i);
    return v.is_text() ? v.as_text() : std::string();
}

// A slot string of `width` with "?" at the given 1-based positions and "0" elsewhere.
inline std::string slots_with(std::initializer_list<int> taken, int width = kSlotWidth) {
    std::string s(static_cast<std::size_t>(width), '0');
    for (int n : taken) s[static_cast<std::size_t>(n) - 1] = '?';
    return s;
}

}  // namespace vq5::db::testing
