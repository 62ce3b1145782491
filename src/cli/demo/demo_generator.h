// Writes a demo data directory through the engine: the company table, the month folder of the
// chosen day with the stock-item and document tables created from the table catalogue and
// indexed with its keys, and a small believable data set (or, for benchmarks, a wholesaler's
// month: 100,000 items, 100,000 documents of ten lines, a few thousand partners); before it a
// year of month folders holding the egg trade (invoices paid cash and on credit, till sales,
// deliveries) for the egg report.
#pragma once

#include <cstdint>
#include <string>

#include "cli/demo/demo_options.h"
#include "db/catalog/catalog_layout.h"

namespace vq5::demo {

struct DemoSummary {
    std::string month;  // "YY\MM"
    std::uint32_t items = 0;
    std::uint32_t documents = 0;
    std::uint32_t lines = 0;
    // The year of egg documents in the month folders before it.
    std::uint32_t archive_months = 0;
    std::uint32_t archive_documents = 0;
    std::uint32_t archive_lines = 0;
};

// The month folder of a day, "YY\MM".
std::string month_folder(JulianDay date);

// The default installation the demo directory is: no marker files, the demo company's name.
db::Site demo_site(JulianDay date);

// False with `error` when a table could not be created or written.
bool write_demo_directory(const DemoOptions& options, DemoSummary& summary, std::string& error);

}  // namespace vq5::demo
