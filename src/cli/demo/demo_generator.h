// Writes a demo data directory through the engine: the company table, the month folder of the
// chosen day with the stock-item and document tables created from the table catalogue and
// indexed with its keys, and a small believable data set, or a month of the document mix a
// stock-card recomputation works on (demo_month_mix.h): for benchmarks a wholesaler's month
// of a million lines (100,000 goods kept in three warehouses, a few thousand partners), or
// as many lines as asked for; before it a year of month folders holding the egg trade
// (invoices paid cash and on credit, till sales, deliveries) for the egg report. The stock
// items hold what the month's lines posted on top of their opening balance.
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
    std::uint32_t flawed_lines = 0;  // lines a recomputation's checks delete (mixed months)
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
