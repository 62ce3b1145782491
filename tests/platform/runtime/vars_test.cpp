// Public variables by upper-case name, and private scopes that hide a public and give it
// back unchanged when the procedure that declared them returns.
#include "platform/runtime/vars.h"

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"

namespace vq5 {
namespace {

TEST(Vars, NamesIgnoreLetterCase) {
    Vars v;
    v.set("stacja", Value::number(3));
    EXPECT_EQ(v.get("STACJA").as_number(), 3);
    v.set("Stacja", Value::number(4));
    EXPECT_EQ(v.get("stacja").as_number(), 4);
    EXPECT_EQ(v.names(), std::vector<std::string>{"STACJA"});
}

TEST(Vars, UnknownNameIsRuntimeError) {
    Vars v;
    EXPECT_FALSE(v.exists("HH"));
    EXPECT_EQ(v.find("HH"), nullptr);
    EXPECT_THROW(v.get("HH"), RuntimeError);
}

TEST(Vars, PrivateHidesPublicUntilScopeEnds) {
    Vars v;
    v.set("HH", Value::text("05\\12"));
    {
        PrivateScope outer(v);
        outer.declare("hh", Value::text("archive"));
        EXPECT_EQ(v.get("HH").as_text(), "archive");
        // An assignment inside the scope goes to the private, not the hidden public.
        v.set("HH", Value::text("changed"));
        {
            PrivateScope inner(v);
            inner.declare("HH");
            EXPECT_TRUE(v.get("HH").is_nil());
        }
        EXPECT_EQ(v.get("HH").as_text(), "changed");
    }
    EXPECT_EQ(v.get("HH").as_text(), "05\\12");
}

TEST(Vars, PrivateWithoutPublicDisappearsAfterScope) {
    Vars v;
    {
        PrivateScope scope(v);
        scope.declare("M_ILOSC", Value::number(1));
        scope.declare("m_ilosc", Value::number(2));  // second declaration only assigns
        EXPECT_EQ(v.get("M_ILOSC").as_number(), 2);
    }
    EXPECT_FALSE(v.exists("M_ILOSC"));
}

TEST(Vars, ScopeRestoresAfterException) {
    Vars v;
    v.set("DBF", Value::text("as"));
    try {
        PrivateScope scope(v);
        scope.declare("DBF", Value::text("x"));
        throw ProgramEnd{0};
    } catch (const ProgramEnd&) {
    }
    EXPECT_EQ(v.get("DBF").as_text(), "as");
}

}  // namespace
}  // namespace vq5
