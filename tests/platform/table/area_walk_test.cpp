// A walk over an area ends at a record that cannot be read instead of standing on it for ever,
// and keeps the fault in the table for the task to tell.
#include "platform/table/area_walk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "area_test_util.h"

namespace vq5::table {
namespace {

using namespace testing;

TEST(AreaWalk, StopsAtARecordThatCannotBeReadAndKeepsTheFault) {
    TestTree tree;
    std::vector<Row> rows;
    for (int i = 1; i <= 600; ++i) rows.push_back({{Value::number(i)}});
    const std::string path = write_table(tree, "t.dbf", {{"ID", 'N', 4}}, rows);
    WorkAreas areas;
    ASSERT_TRUE(areas.use(path, "t", fs::ShareMode::exclusive).ok());
    Area& a = areas.current();
    ASSERT_TRUE(a.create_index(tree.path("t.ntx"), "ID").ok());
    ASSERT_TRUE(areas.close(a.number()).ok());
    // The index's second page, a leaf the walk reaches after the first, damaged.
    {
        std::fstream f(tree.path("t.ntx"), std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(2 * 1024);
        const char garbage[4] = {'\xff', '\xff', '\xff', '\xff'};
        f.write(garbage, sizeof garbage);
    }
    ASSERT_TRUE(areas.use(path, "t", fs::ShareMode::exclusive).ok());
    ASSERT_TRUE(a.open_index(tree.path("t.ntx")).ok());
    int seen = 0;
    table::Walk at(a, table::Walk::from_top);
    for (; at && seen < 1000; at.next()) ++seen;
    EXPECT_LT(seen, 600) << "the walk stood on the damaged page";
    EXPECT_TRUE(at.failed());
    EXPECT_TRUE(a.table().write_fault().has_value());

    // A sound table is walked to its end.
    const std::string sound = write_table(tree, "u.dbf", {{"ID", 'N', 4}},
                                          {{{Value::number(1)}}, {{Value::number(2)}}});
    ASSERT_TRUE(areas.use(sound, "u", fs::ShareMode::exclusive).ok());
    seen = 0;
    table::Walk all(areas.current(), table::Walk::from_top);
    for (; all; all.next()) ++seen;
    EXPECT_EQ(seen, 2);
    EXPECT_FALSE(all.failed());
}

}  // namespace
}  // namespace vq5::table
