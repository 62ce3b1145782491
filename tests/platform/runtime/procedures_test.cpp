// Procedures are found by name in any letter case, take their arguments by reference and
// keep a call stack; an unknown name goes to the program's handler or is a run-time error.
#include "platform/runtime/procedures.h"

#include <gtest/gtest.h>

#include "platform/runtime/errors.h"

namespace vq5 {
class Session {};  // the registry only passes the session through

namespace {

TEST(Procedures, CallByNameInAnyCaseWithArgumentsByReference) {
    Procedures p;
    Session s;
    p.add("Rap_Jaja", [](Session&, Args& a) {
        a[0] = Value::text("done");
        return Value::logical(true);
    });
    EXPECT_TRUE(p.contains("RAP_JAJA"));
    Args args{Value()};
    EXPECT_TRUE(p.call(s, "rap_jaja", args).as_logical());
    EXPECT_EQ(args[0].as_text(), "done");
}

TEST(Procedures, CallStackNamesCallerAndItsCaller) {
    Procedures p;
    Session s;
    std::vector<std::string> seen;
    p.add("TWORZ", [&](Session&, Args&) {
        seen = p.call_stack();
        return Value();
    });
    p.add("init_dbf", [&](Session& ss, Args&) { return p.call(ss, "tworz"); });
    p.call(s, "Init_Dbf");
    EXPECT_EQ(seen, (std::vector<std::string>{"INIT_DBF", "TWORZ"}));
    EXPECT_TRUE(p.call_stack().empty());
}

TEST(Procedures, StackUnwindsOnException) {
    Procedures p;
    Session s;
    p.add("X", [](Session&, Args&) -> Value { throw ProgramEnd{2}; });
    EXPECT_THROW(p.call(s, "x"), ProgramEnd);
    EXPECT_TRUE(p.call_stack().empty());
}

TEST(Procedures, UnknownNameIsRuntimeErrorUnlessHandled) {
    Procedures p;
    Session s;
    EXPECT_THROW(p.call(s, "Gazetka1"), RuntimeError);
    std::string asked;
    p.set_unknown_handler([&](Session&, std::string_view name, Args&) {
        asked = std::string(name);
        return Value::logical(true);
    });
    EXPECT_TRUE(p.call(s, "Gazetka1").as_logical());
    EXPECT_EQ(asked, "Gazetka1");
}

}  // namespace
}  // namespace vq5
