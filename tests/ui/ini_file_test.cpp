// Loading vat.ini from the disk: a missing file is created empty, a file in another letter
// case is the same file, a file that cannot be read reads as empty and says why, and a file
// longer than one read is read whole.
#include "ui/ini_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "platform/fs/fs_test_tree.h"
#include "platform/fs/shared_file.h"

namespace vq5::ui {
namespace {

using fs::testing::TestTree;

// Each test gets its own TestTree, and TINIFILE::New resolves the file name through paths against
// that tree's root.
struct IniFileTest : ::testing::Test {
    TestTree tree;
    fs::PathResolver paths{tree.root(), tree.path("local")};
};

// A name that does not exist is created as a file with no bytes and no read error is reported.
// Every look-up then gives nil, or the default passed as the third argument, as the LPT1 case
// shows.
TEST_F(IniFileTest, MissingFileIsCreatedEmpty) {
    auto ini = TINIFILE::New(paths, "vat.ini");
    ASSERT_TRUE(ini);
    EXPECT_FALSE(ini->read_error());
    EXPECT_EQ(ini->FileName(), "vat.ini");
    EXPECT_EQ(tree.names_in(), std::vector<std::string>({"vat.ini"}));
    EXPECT_EQ(tree.read("vat.ini"), "");
    EXPECT_TRUE(ini->ReadString("System", "PrinterName").is_nil());
    EXPECT_EQ(ini->ReadString("System", "PrinterName", Value::text("LPT1")), Value::text("LPT1"));
}

// The file exists only as VAT.INI, yet asking for vat.ini finds it. Afterwards the tree still
// holds just that one name with its bytes unchanged, so no lower-case copy was made.
TEST_F(IniFileTest, ReadsTheFileInAnyLetterCaseAndLeavesItAsItWas) {
    const std::string bytes = "[System]\r\nPrinterType=WIN32\r\n[KASA1]\r\nPrinterName=LPT2\r\n";
    tree.file("VAT.INI", bytes);
    auto ini = TINIFILE::New(paths, "vat.ini");
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->ReadString("system", "printertype"), Value::text("WIN32"));
    EXPECT_EQ(ini->ReadString("Kasa1", "PrinterName"), Value::text("LPT2"));
    EXPECT_EQ(tree.names_in(), std::vector<std::string>({"VAT.INI"}));
    EXPECT_EQ(tree.read("VAT.INI"), bytes);
}

TEST_F(IniFileTest, LongFileIsReadWhole) {
    // Lines across every read boundary, and the wanted key at the very end without a line end.
    std::string bytes = "[System]\r\n";
    // Key lines are appended until the text reaches 20000 bytes, and i numbers them, so Key1000
    // lies well inside the file.
    for (int i = 0; bytes.size() < 20000; ++i) bytes += "Key" + std::to_string(i) + "=x\r\n";
    bytes += "Last=found";
    tree.file("vat.ini", bytes);
    auto ini = TINIFILE::New(paths, "vat.ini");
    ASSERT_TRUE(ini);
    EXPECT_EQ(ini->ReadString("System", "Last"), Value::text("found"));
    EXPECT_EQ(ini->ReadString("System", "Key1000"), Value::text("x"));
    // The header's \n is counted in place of the Last line, which has none. So the number of \n
    // bytes equals the key lines plus Last, which is exactly the entry count of the section.
    EXPECT_EQ(ini->Contents().sections.at(0).entries.size(),
              static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')));
}

// Each case makes the file unreadable in its own way inside a fresh tree. New must still return an
// object whose read_error gives the kind, with empty contents, so look-ups fall back to the
// caller's default.
TEST(IniFileUnreadable, ReadsAsEmptyAndSaysWhy) {
    using Held = std::optional<fs::SharedFile>;
    struct Case {
        const char* name;
        const char* file_name;
        std::function<Held(const TestTree&)> prepare;
        fs::ErrorKind kind;
    };
    const Case cases[] = {
        {"a folder of that name", "vat.ini",
         [](const TestTree& t) {
             // A folder named vat.ini sits where the file would be; opening it fails with
             // io_error.
             t.folder("vat.ini");
             return Held();
         },
         fs::ErrorKind::io_error},
        {"held exclusively by another station", "vat.ini",
         [](const TestTree& t) {
             t.file("vat.ini", "[System]\r\nPrinterType=WIN32\r\n");
             // The file is opened exclusively for read and write, and the handle is returned so
             // the hold lasts while New runs.
             auto held = fs::SharedFile::open(t.path("vat.ini"), fs::ShareMode::exclusive,
                                              fs::Access::read_write);
             EXPECT_TRUE(held);
             return held ? Held(std::move(held.value())) : Held();
         },
         fs::ErrorKind::in_use},
        {"in a folder that does not exist", "rob\\vat.ini", [](const TestTree&) { return Held(); },
         fs::ErrorKind::not_found},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestTree tree;
        const fs::PathResolver paths(tree.root(), tree.path("local"));
        // other_station keeps the exclusive handle open until the end of this loop pass; it is
        // empty for the other cases.
        const Held other_station = c.prepare(tree);
        auto ini = TINIFILE::New(paths, c.file_name);
        ASSERT_TRUE(ini);
        ASSERT_TRUE(ini->read_error());
        EXPECT_EQ(ini->read_error()->kind, c.kind) << ini->read_error()->message;
        EXPECT_EQ(ini->Contents(), IniContents{});
        EXPECT_EQ(ini->ReadString("System", "PrinterType", Value::text("RAW")), Value::text("RAW"));
        // In the "rob\\vat.ini" case the missing folder is not created, even though a missing file
        // in an existing folder is.
        EXPECT_FALSE(tree.exists("rob"));
    }
}

// Both an empty and an all-blank name give no object, print one line to stderr each time, and
// leave the tree empty.
TEST_F(IniFileTest, NoNameGivesNothing) {
    for (const char* name : {"", "   "}) {
        ::testing::internal::CaptureStderr();
        EXPECT_FALSE(TINIFILE::New(paths, name));
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "No filename passed to TIniFILE_X():New()\n");
    }
    EXPECT_TRUE(tree.names_in().empty());
}

}  // namespace
}  // namespace vq5::ui
