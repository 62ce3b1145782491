// The period and rounding helpers and the rights test as the procedures the system calls by name.
#include "state/register.h"

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"
#include "state_test_station.h"

namespace vq5::state {
namespace {

using testing::TestStation;

// The procedures are registered on the session and then reached only through session.call by name,
// so this checks the name lookup as well as each result. The names are written in mixed case
// ("Czyt_txt", "CZYT_TXT", "k_mies_fk") and all of them resolve.
TEST(StateProcedures, TheSystemCallsTheHelpersByName) {
    TestStation st;
    register_procedures(st.session.procedures());
    st.tree.file("x.txt", " a b\r\n");
    auto call = [&](const char* name, Args args) { return st.session.call(name, args); };

    EXPECT_TRUE(call("slownik", {}).as_logical());
    EXPECT_EQ(st.session.vars().get("ESC").as_number(), 27);
    // The file is asked for as "X.TXT" while the tree holds "x.txt", and the expected "ab" has
    // neither the blanks nor the line end of " a b\r\n".
    EXPECT_EQ(call("Czyt_txt", {Value::text("X.TXT")}).as_text(), "ab");
    EXPECT_EQ(call("CZYT_TXT", {}).as_text(), "");
    EXPECT_EQ(call("P_MIES", {Value::text("05\\11")}).as_text(), "01.11.2005");
    EXPECT_EQ(call("k_mies_fk", {Value::text("24\\02")}).as_text(), "29.02.2024");

    // 1.005 with 3 decimals, rounded to 2, gives 1.01, and the result carries the requested 2
    // decimals rather than the 3 it came in with.
    Value rounded = call("NEWROUND", {Value::number(1.005, 3), Value::number(2)});
    EXPECT_EQ(rounded.as_number(), 1.01);
    EXPECT_EQ(rounded.decimals(), 2);
    // A single argument is accepted here, and -2.5 gives -2. With no argument at all, the call
    // throws RuntimeError.
    EXPECT_EQ(call("NEWROUND", {Value::number(-2.5, 1)}).as_number(), -2);
    EXPECT_THROW(call("NEWROUND", {}), RuntimeError);

    st.session.vars().set("M_PRAWA", Value::text("TN"));
    EXPECT_FALSE(call("PRAWA", {Value::number(2)}).as_logical());
    EXPECT_TRUE(call("PRAWA", {Value::number(1)}).as_logical());
}

}  // namespace
}  // namespace vq5::state
