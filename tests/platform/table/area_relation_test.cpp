// Relations between work areas: the child follows every move of its parent by a seek of the
// relation's key in its controlling index, and stands on its end when there is no match. The
// document buffer `dd` and the stock items `as` are linked on mag+indeks this way.

#include <gtest/gtest.h>

#include "area_test_util.h"

namespace vq5::table {
namespace {

using namespace testing;

const std::vector<FieldDef> kStock = {{"MAG", 'C', 1}, {"INDEKS", 'C', 8}, {"NAZWA", 'C', 30}};
const std::vector<FieldDef> kBuffer = {{"MAG", 'C', 1}, {"INDEKS", 'C', 8}, {"ILOSC", 'N', 10, 3}};

Row item(const char* mag, const char* indeks, const char* nazwa, bool deleted = false) {
    return Row{{Value::text(mag), Value::text(indeks), Value::text(nazwa)}, deleted};
}

Row line(const char* mag, const char* indeks, double ilosc) {
    return Row{{Value::text(mag), Value::text(indeks), Value::number(ilosc, 3)}};
}

class AreaRelationTest : public ::testing::Test {
  protected:
    void SetUp() override {
        areas.select(2);
        expect_ok(areas.use(write_table(tree, "as.dbf", kStock,
                                        {
                                            item("1", "T001", "Mleko"),
                                            item("1", "T002", "Chleb"),
                                            item("2", "T001", "Maslo"),
                                            item("1", "T003", "Ser", true),
                                        }),
                            "as", fs::ShareMode::shared));
        expect_ok(as().create_index(tree.path("as.ntx"), "mag+indeks"));
        areas.select(4);
        expect_ok(areas.use(write_table(tree, "d01.dbf", kBuffer,
                                        {
                                            line("1", "T002", 1),
                                            line("2", "T001", 2),
                                            line("1", "T009", 3),  // no such item
                                            line("1", "T003", 4),  // its item is deleted
                                            line("1", "T001", 5),
                                        }),
                            "dd", fs::ShareMode::shared));
    }

    Area& as() { return areas.area(2); }
    Area& dd() { return areas.area(4); }

    // The item the buffer line stands on: its name, or "<end>".
    std::string item_name() {
        if (as().eof()) {
            EXPECT_FALSE(as().found());
            return "<end>";
        }
        EXPECT_TRUE(as().found());
        const std::string name = text_of(as().table(), "NAZWA");
        return name.substr(0, name.find_last_not_of(' ') + 1);
    }

    TestTree tree;
    WorkAreas areas;
};

TEST_F(AreaRelationTest, TheBufferLineKeepsItsStockItem) {
    expect_ok(dd().add_relation("AS", "mag+indeks"));
    EXPECT_EQ(dd().relation_count(), 1);
    EXPECT_EQ(item_name(), "Chleb");  // the relation places the child at once

    struct Step {
        std::function<Status(Area&)> move;
        std::uint32_t line;
        const char* item;
    };
    const Step steps[] = {
        {[](Area& a) { return a.skip(1); }, 2, "Maslo"},
        {[](Area& a) { return a.skip(1); }, 3, "<end>"},
        {[](Area& a) { return a.skip(1); }, 4, "<end>"},
        {[](Area& a) { return a.skip(1); }, 5, "Mleko"},
        {[](Area& a) { return a.skip(1); }, 6, "<end>"},  // the buffer's end: the items' end
        {[](Area& a) { return a.skip(-1); }, 5, "Mleko"},
        {[](Area& a) { return a.go_top(); }, 1, "Chleb"},
        {[](Area& a) { return a.go_to(2); }, 2, "Maslo"},
        {[](Area& a) { return a.skip(0); }, 2, "Maslo"},
        {[](Area& a) { return a.go_bottom(); }, 5, "Mleko"},
        {[](Area& a) { return a.skip(-10); }, 1, "Chleb"},
    };
    for (const Step& s : steps) {
        expect_ok(s.move(dd()));
        EXPECT_EQ(dd().recno(), s.line);
        EXPECT_EQ(item_name(), s.item) << "line " << s.line;
    }

    // A new line follows too, once it moves; a field written does not move the child.
    expect_ok(dd().append_blank());
    EXPECT_EQ(item_name(), "<end>");
    expect_ok(dd().set("MAG", Value::text("2")));
    expect_ok(dd().set("INDEKS", Value::text("T001")));
    EXPECT_EQ(item_name(), "<end>");
    expect_ok(dd().skip(0));
    EXPECT_EQ(item_name(), "Maslo");

    // A seek of the parent moves the child as well.
    expect_ok(dd().create_index(tree.path("d01.ntx"), "indeks+mag"));
    expect_ok(dd().seek(Value::text("T002    1")));
    EXPECT_EQ(dd().recno(), 1u);
    EXPECT_EQ(item_name(), "Chleb");
    expect_ok(dd().seek(Value::text("T0099")));
    EXPECT_TRUE(dd().eof());
    EXPECT_EQ(item_name(), "<end>");
}

TEST_F(AreaRelationTest, KeysReadOtherAreasByAlias) {
    // The parent's own fields by alias, and a field of a third area.
    areas.select(7);
    expect_ok(areas.use(write_table(tree, "mag.dbf", {{"MAG", 'C', 1}}, {{{Value::text("2")}}}),
                        "magazyn", fs::ShareMode::shared));
    expect_ok(dd().add_relation("as", "magazyn->mag+dd->indeks"));
    expect_ok(dd().go_top());
    EXPECT_EQ(item_name(), "<end>");  // 2 T002 is no item
    expect_ok(dd().skip(1));
    EXPECT_EQ(item_name(), "Maslo");

    // An index of the child whose key reads the child's own alias.
    expect_ok(as().create_index(tree.path("as2.ntx"), "AS->indeks+as->mag"));
    // The relation's key no longer fits the child's order: nothing matches.
    expect_ok(dd().go_to(5));
    EXPECT_EQ(item_name(), "<end>");
    dd().clear_relations();
    expect_ok(dd().add_relation("as", "indeks+mag"));
    expect_ok(dd().go_to(5));
    EXPECT_EQ(item_name(), "Mleko");
}

TEST_F(AreaRelationTest, ChildrenOfChildrenFollowAndCirclesAreRefused) {
    // as -> jm: the unit of each item, by a record number (jm has no index).
    areas.select(9);
    expect_ok(areas.use(write_table(tree, "jm.dbf", {{"JM", 'C', 3}},
                                    {{{Value::text("szt")}}, {{Value::text("kg")}}}),
                        "jm", fs::ShareMode::shared));
    Area& jm = areas.area(9);
    expect_ok(as().add_relation("jm", "IIF(mag='1', 1, 2)"));
    expect_ok(dd().add_relation("as", "mag+indeks"));
    expect_ok(dd().go_top());  // 1 T002
    EXPECT_EQ(text_of(jm.table(), "JM"), "szt");
    expect_ok(dd().skip(1));  // 2 T001
    EXPECT_EQ(text_of(jm.table(), "JM"), "kg ");
    expect_ok(dd().skip(1));  // no item: the unit's end too
    EXPECT_TRUE(jm.eof());

    for (auto [from, into] : {std::pair{9, "dd"}, std::pair{2, "dd"}, std::pair{4, "dd"}}) {
        Status circle = areas.area(from).add_relation(into, "mag");
        ASSERT_FALSE(circle.ok()) << from;
        EXPECT_EQ(circle.error().kind, Fault::bad_request);
    }
    Status unknown = dd().add_relation("nic", "mag");
    ASSERT_FALSE(unknown.ok());
    EXPECT_NE(unknown.error().message().find("nic"), std::string::npos);

    // A child without an index cannot be sought by a text.
    Status unordered = dd().add_relation("jm", "mag");
    ASSERT_FALSE(unordered.ok());
    EXPECT_EQ(unordered.error().kind, Fault::bad_request);
    EXPECT_EQ(dd().relation_count(), 1);

    // Closing the child ends the relation; the parent moves on alone.
    expect_ok(areas.close(2));
    EXPECT_EQ(dd().relation_count(), 0);
    expect_ok(dd().go_top());
    expect_ok(dd().skip(1));
    EXPECT_EQ(dd().recno(), 2u);
}

}  // namespace
}  // namespace vq5::table
