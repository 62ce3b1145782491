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

// The moves the tables of steps use, and running such a table against an area.
enum class Move { top, bottom, next, prev, skip3, skip_back3, skip10, skip_back10, go3, go5, go99 };

inline Status apply(Area& a, Move m) {
    switch (m) {
        case Move::top:
            return a.go_top();
        case Move::bottom:
            return a.go_bottom();
        case Move::next:
            return a.skip(1);
        case Move::prev:
            return a.skip(-1);
        case Move::skip3:
            return a.skip(3);
        case Move::skip_back3:
            return a.skip(-3);
        case Move::skip10:
            return a.skip(10);
        case Move::skip_back10:
            return a.skip(-10);
        case Move::go3:
            return a.go_to(3);
        case Move::go5:
            return a.go_to(5);
        case Move::go99:
            return a.go_to(99);
    }
    return {};
}

struct Step {
    Move move;
    Spot after;
};

inline void run_steps(Area& a, const std::vector<Step>& steps) {
    int i = 0;
    for (const Step& s : steps) {
        expect_ok(apply(a, s.move));
        EXPECT_EQ(spot(a), s.after) << "step " << i;
        ++i;
    }
}

}  // namespace vq5::table::testing
