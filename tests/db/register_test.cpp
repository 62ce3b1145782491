// The primitives called by name take their arguments as the system passes them, missing ones
// included.
#include "db/register.h"

#include <gtest/gtest.h>

#include "db/db_session.h"

namespace vq5::db {
namespace {

using namespace testing;

// Each call goes through the session's procedure table by its registered name and passes its
// arguments as a list of Values.
TEST(Register, PrimitivesAnswerByName) {
    DbSession db;
    register_procedures(db.s().procedures());
    db.tree().file("ab.txt");
    db.make_table("firma.dbf", {{"NODB", 'C', 10}}, 1);
    auto other = db.open_other("firma.dbf", fs::ShareMode::exclusive);

    // The number 7 comes back as the two-digit text "07".
    Args str2{Value::number(7)};
    EXPECT_EQ(db.s().call("str2", str2), Value::text("07"));
    Args spaces{Value::text(" a b ")};
    EXPECT_EQ(db.s().call("Usun_Spacje", spaces), Value::text("ab"));
    // Asked for the name with a space, FILE_X still finds ab.txt, which was made without one.
    Args file{Value::text("a b.txt")};
    EXPECT_EQ(db.s().call("FILE_X", file), Value::logical(true));
    // Without the attempts: one attempt.
    Args open{Value::text("firma"), Value::text("FIRMA"), Value::logical(false)};
    // The call gives no attempt count. Another station holds firma exclusive, so the single
    // attempt fails after one 1000 ms pause.
    EXPECT_EQ(db.s().call("NET_USE", open), Value::logical(false));
    EXPECT_EQ(db.keys().elapsed_ms(), 1000);
    other.reset();
    // Once the other holder is gone, the same arguments open the table.
    EXPECT_EQ(db.s().call("NET_USE", open), Value::logical(true));
    Args none;
    // With no arguments, REC_LOCK and ADD_REC act on the table the previous call left current.
    EXPECT_EQ(db.s().call("REC_LOCK", none), Value::logical(true));
    EXPECT_EQ(db.s().call("ADD_REC", none), Value::logical(true));

    Args line{Value::text("bledy.txt"), Value::text("stacja 3")};
    db.s().call("DOKLEJ_TXT", line);
    EXPECT_EQ(db.tree().read("bledy.txt"), "stacja 3\r\n");

    db.tree().folder("05/12");
    {
        // The frame makes INIT_DBF the caller, and the log line below names it. It is closed at
        // the end of the block.
        Procedures::Frame caller(db.s().procedures(), "INIT_DBF");
        Args create{Value::text("05\\12\\dowod,NR,C,5,0"), Value::logical(true), Value::number(4)};
        EXPECT_EQ(db.s().call("TWORZ", create), Value::logical(true));
    }
    // The log line names the table path and the calling frame, and an empty line follows it.
    EXPECT_EQ(db.tree().read("DOWOD.LOG"),
              "15.03.2026,12:00:37, plik: 05\\12\\dowod, INIT_DBF(1), (0)\r\n\r\n");

    // Afterwards ZO.DBF holds what zo_.dbf held.
    db.tree().file("05/12/zo_.dbf", "kopia");
    Args change{Value::text("05\\12"), Value::text("ZO")};
    db.s().call("ZMIEN_ZBIOR", change);
    EXPECT_EQ(db.tree().read("05/12/ZO.DBF"), "kopia");
}

}  // namespace
}  // namespace vq5::db
