// The per-computer settings of vat.ini: the computer's own section, System for what it leaves
// blank or missing, System only for the terminal mode, numbers, a file read afresh on every
// call and created empty when missing, this computer's name as the default section, and the
// end of the run for a logical name the table does not hold.
#include "ui/config_lookup.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/console/headless_backend.h"
#include "platform/fs/fs_test_tree.h"
#include "platform/runtime/errors.h"
#include "platform/table/table.h"
#include "ui/register.h"

namespace vq5::ui {
namespace {

using fs::testing::TestTree;

constexpr const char* kVatIni =
    "; drukarki sklepu\r\n"
    "PrinterName=TOP\r\n"
    "[System]\r\n"
    "PrinterName=\\\\SERWER\\HP\r\n"
    "PrinterType=WIN32\r\n"
    "Mode=VT100\r\n"
    "Com1IpPort=9100\r\n"
    "DF_IpAddr=10.0.0.5\r\n"
    "=pusty klucz\r\n"
    "[KASA1]\r\n"
    "PrinterName=\r\n"
    "PrinterType=RAW\r\n"
    "DF_IpAddr=  \r\n"
    "Com2IpAddr=   \r\n"
    "[Kasa2]\n"  // this section was edited on Linux
    "PrinterName=LPT2\n"
    "Mode=ignored\n"
    "Com1IpPort= 9101 ; port drukarki\n"
    "Com2IpPort=12.50\n"
    "SerProxy=T";

struct ConfigTest : ::testing::Test {
    TestTree tree;
    HeadlessParts parts = make_headless_console();
    HeadlessBackend* keys = parts.keys;
    Session s{fs::PathResolver(tree.root(), tree.path("local")),
              std::make_unique<FixedClock>(2461115, 0), std::move(parts.console)};
};

TEST_F(ConfigTest, ReadsComputerSectionThenSystem) {
    tree.file("vat.ini", kVatIni);
    struct Case {
        const char* logical;
        const char* section;
        Value expected;
        int decimals = 0;
    };
    const Case cases[] = {
        {"PRINTERNAME", "KASA1", Value::text("\\\\SERWER\\HP")},  // empty here: System's
        {"PRINTERTYPE", "KASA1", Value::text("RAW")},             // own value beats System's
        {"DF_IPADDR", "KASA1", Value::text("10.0.0.5")},          // blanks count as empty
        {"COM2_ADDR", "KASA1", Value()},                          // blank here, none in System
        {"COM1_ADDR", "KASA1", Value()},                          // in neither section
        {"PRINTERNAME", "KASA2", Value::text("LPT2")},
        {"PRINTERNAME", "kasa2", Value::text("LPT2")},  // section in any letter case
        {"ELTRONNAME", "KASA2", Value::text("LPT2")},   // label printer, same keys
        {"ELTRONTYPE", "KASA2", Value::text("WIN32")},
        {"PRINTERTYPE", "MAGAZYN", Value::text("WIN32")},  // no section of its own
        {"TERMINAL_MODE", "KASA2", Value::text("VT100")},  // System only
        {"SERPROXY_MODE", "KASA2", Value::text("T")},      // last line, no line end
        {"DF_IPPORT", "KASA2", Value()},
        {"", "KASA2", Value::text("pusty klucz")},  // empty name: empty key
        {"PRINTERNAME", "", Value::text("TOP")},    // before the first header
        {"COM1_PORT", "KASA1", Value::number(9100)},
        {"COM1_PORT", "KASA2", Value::number(9101)},  // up to what is no number
        {"COM2_PORT", "KASA2", Value::number(12.5, 2), 2},
        {"COM2_PORT", "KASA1", Value::number(0)},  // missing in both: 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.logical) + " / " + c.section);
        const Value got = GETCFGVALUE(s, c.logical, c.section);
        EXPECT_EQ(got, c.expected);
        if (got.is_number()) {
            EXPECT_EQ(got.decimals(), c.decimals);
        }
    }
}

TEST_F(ConfigTest, MissingFileIsCreatedAndEverySettingIsMissing) {
    EXPECT_TRUE(GETCFGVALUE(s, "PRINTERNAME", "KASA1").is_nil());
    EXPECT_TRUE(GETCFGVALUE(s, "TERMINAL_MODE").is_nil());
    EXPECT_EQ(GETCFGVALUE(s, "COM1_PORT", "KASA1"), Value::number(0));
    EXPECT_EQ(tree.names_in(), std::vector<std::string>({"vat.ini"}));
    EXPECT_EQ(tree.read("vat.ini"), "");
}

TEST_F(ConfigTest, FileIsReadAgainOnEveryCall) {
    tree.file("vat.ini", "[KASA1]\r\nPrinterName=LPT1\r\n");
    EXPECT_EQ(GETCFGVALUE(s, "PRINTERNAME", "KASA1"), Value::text("LPT1"));
    tree.file("vat.ini", "[KASA1]\r\nPrinterName=LPT2\r\n");
    EXPECT_EQ(GETCFGVALUE(s, "PRINTERNAME", "KASA1"), Value::text("LPT2"));
}

// Sets COMPUTERNAME for one test and puts back what was there.
class ComputerName {
  public:
    explicit ComputerName(const char* name) {
        if (const char* old = ::getenv("COMPUTERNAME")) old_ = old;
        ::setenv("COMPUTERNAME", name, 1);
    }
    ~ComputerName() {
        if (old_) {
            ::setenv("COMPUTERNAME", old_->c_str(), 1);
        } else {
            ::unsetenv("COMPUTERNAME");
        }
    }

  private:
    std::optional<std::string> old_;
};

TEST_F(ConfigTest, ThisComputerByDefaultAndByName) {
    tree.file("vat.ini", kVatIni);
    const ComputerName here("KASA2");
    register_procedures(s.procedures());
    EXPECT_EQ(GETCFGVALUE(s, "PRINTERNAME"), Value::text("LPT2"));

    Args own{Value::text("PRINTERNAME")};
    EXPECT_EQ(s.call("getcfgvalue", own), Value::text("LPT2"));
    Args other{Value::text("PRINTERTYPE"), Value::text("KASA1")};
    EXPECT_EQ(s.call("GetCfgValue", other), Value::text("RAW"));
}

TEST_F(ConfigTest, UnknownNameEndsTheRun) {
    tree.file("vat.ini", kVatIni);
    ASSERT_TRUE(table::create_table(tree.path("firma.dbf"), {{"NODB", 'C', 10}}).ok());
    ASSERT_TRUE(s.areas().use(tree.path("firma.dbf"), "FIRMA", fs::ShareMode::shared).ok());
    s.areas().select(5);
    ASSERT_TRUE(s.console().output().redirect_to_file(tree.path("wydruk01.prn")).ok());
    s.console().set_cursor(0, 0);
    keys->type("x");

    try {
        // Names are compared exactly: the lower-case spelling is not in the table.
        (void)GETCFGVALUE(s, "printername", "KASA1");
        FAIL() << "the run goes on";
    } catch (const ProgramEnd& end) {
        EXPECT_EQ(end.code, 1);
    }
    EXPECT_TRUE(keys->script_empty());  // the key was waited for
    EXPECT_EQ(tree.read("wydruk01.prn"), "");
    std::string shown;
    for (int row = 0; row < 5; ++row) shown += s.console().screen().row_text(row) + "\n";
    EXPECT_NE(shown.find(std::string(30, '=') + std::string(50, ' ') + "\n" +
                         "Testerze sprawdz parametr printername"),
              std::string::npos)
        << shown;
    EXPECT_FALSE(s.areas().area(1).in_use());
    EXPECT_EQ(s.areas().current_number(), 1);
}

}  // namespace
}  // namespace vq5::ui
