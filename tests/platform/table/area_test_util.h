// Helpers of the work-area index and relation tests: small tables written from rows of
// values, where a move left an area, and the records an area shows in its order.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "dbf_test_util.h"
#include "platform/table/work_areas.h"

namespace vq5::table::testing {

struct Row {
    std::vector<Value> values;  // in field order
    bool deleted = false;
};

// Writes a new table of the rows and returns its path.
inline std::string write_table(const TestTree& tree, const std::string& file,
                               const std::vector<FieldDef>& fields, const std::vector<Row>& rows) {
    const std::string path = tree.path(file);
    expect_ok(create_table(path, fields));
    auto t = open_table(path);
    for (const Row& row : rows) {
        expect_ok(t->append_blank());
        for (std::size_t i = 0; i < row.values.size(); ++i) {
            expect_ok(t->set(static_cast<int>(i), row.values[i]));
        }
        if (row.deleted) expect_ok(t->set_deleted(true));
    }
    expect_ok(t->close());
    return path;
}

// Where a move left the area: record number, end and beginning flags.
struct Spot {
    std::uint32_t recno;
    bool eof;
    bool bof;
    friend bool operator==(const Spot&, const Spot&) = default;
    friend std::ostream& operator<<(std::ostream& os, const Spot& s) {
        return os << "recno " << s.recno << (s.eof ? " eof" : "") << (s.bof ? " bof" : "");
    }
};

inline Spot spot(const Area& a) {
    return Spot{a.recno(), a.eof(), a.bof()};
}

// The records the area shows from the top to the end.
inline std::vector<std::uint32_t> shown(Area& a) {
    std::vector<std::uint32_t> out;
    for (expect_ok(a.go_top()); !a.eof(); expect_ok(a.skip(1))) {
        out.push_back(a.recno());
        if (out.size() > 100000) break;  // a loop in the order
    }
    return out;
}

// The same from the bottom back to the beginning, given top first.
inline std::vector<std::uint32_t> shown_backwards(Area& a) {
    std::vector<std::uint32_t> out;
    // Before the first record the area stays on it with the beginning flag.
    for (expect_ok(a.go_bottom()); !a.eof() && !a.bof(); expect_ok(a.skip(-1))) {
        out.insert(out.begin(), a.recno());
        if (out.size() > 100000) break;
    }
    return out;
}

}  // namespace vq5::table::testing
