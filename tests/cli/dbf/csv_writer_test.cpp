// Dumped rows must survive a round trip through any CSV reader: RFC 4180 quoting for CSV,
// and no cell that could break a TSV row.
#include "cli/dbf/csv_writer.h"

#include <gtest/gtest.h>

#include <sstream>

namespace vq5::dbf_tool {
namespace {

TEST(CsvWriter, QuotesOnlyWhatNeedsIt) {
    const std::pair<const char*, const char*> cases[] = {
        {"ABC", "ABC"},
        {"", ""},
        {"a,b", "\"a,b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {" lead", "\" lead\""},
        {"trail ", "\"trail \""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(csv_cell(in), out) << in;
}

TEST(CsvWriter, RowsInBothFormats) {
    std::ostringstream csv, tsv;
    RowWriter(csv, RowFormat::csv).write({"1", "a,b", ""});
    RowWriter(tsv, RowFormat::tsv).write({"1", "a\tb", "c\nd"});
    EXPECT_EQ(csv.str(), "1,\"a,b\",\r\n");
    EXPECT_EQ(tsv.str(), "1\ta b\tc d\n");
}

}  // namespace
}  // namespace vq5::dbf_tool
