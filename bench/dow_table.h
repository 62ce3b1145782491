// The benchmarks' month of document lines: the `dow` layout every installation has, and a
// table of it written record by record the way the posting fills its lines.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/runtime/date.h"
#include "platform/table/table.h"

namespace vq5::bench {

using table::FieldDef;
using table::Table;

// Document lines of a month folder, the fields every installation has.
inline const std::vector<FieldDef> kDow = {
    {"R_P", 'C', 1},         {"S_Z", 'C', 1},         {"RD", 'C', 3},
    {"NRD", 'C', 8},         {"DATA", 'D', 8},        {"MAG", 'C', 1},
    {"LP", 'C', 3},          {"KTO", 'C', 1},         {"ODB", 'C', 8},
    {"INDEKS", 'C', 8},      {"NAZWA", 'C', 30},      {"NAZWA_EX", 'C', 30},
    {"JM", 'C', 3},          {"UPUST0", 'N', 5, 1},   {"CENA0", 'N', 16, 6},
    {"CENA", 'N', 16, 6},    {"NB", 'C', 1},          {"ILOSC", 'N', 15, 3},
    {"WARTOSC", 'N', 18, 2}, {"PODATEK0", 'C', 2},    {"PODATEK", 'N', 14, 2},
    {"KOMU", 'C', 1},        {"AUTO", 'C', 8},        {"SWW", 'C', 8},
    {"PKWIU", 'C', 10},      {"DOLAR_I", 'N', 14, 2}, {"NR", 'C', 1},
    {"CENA_N", 'N', 14, 2},  {"CENA_B", 'N', 14, 2},
};

// A benchmark cannot go on after a failed step: it says why and ends.
inline void check(const table::Status& s) {
    if (!s.ok()) {
        std::fprintf(stderr, "bench: %s\n", s.error().message().c_str());
        std::exit(1);
    }
}

// Fills line n the way the posting writes them: twenty lines a document, all of type FV.
inline void fill_line(Table& t, std::uint32_t n, std::mt19937& random) {
    auto set = [&](const char* name, const Value& v) { check(t.set(*t.field_index(name), v)); };
    set("R_P", Value::text("S"));
    set("RD", Value::text("FV "));
    set("NRD", Value::text(std::to_string(n / 20)));
    set("DATA", Value::date(*make_date(2026, 3, 1) + static_cast<int>(n % 28)));
    set("MAG", Value::text("1"));
    set("LP", Value::text(std::to_string(n % 20)));
    char text[40];
    std::snprintf(text, sizeof text, "T%u", static_cast<unsigned>(random() % 50000));
    set("INDEKS", Value::text(text));
    std::snprintf(text, sizeof text, "Towar numer %u", n % 50000);
    set("NAZWA", Value::text(text));
    const double quantity = static_cast<double>(random() % 100000) / 1000.0;
    const double price = static_cast<double>(random() % 1000000) / 100.0;
    set("CENA", Value::number(price));
    set("ILOSC", Value::number(quantity));
    set("WARTOSC", Value::number(price * quantity));
}

// Writes a new table of `records` lines at `path`.
inline void write_dow(const std::string& path, std::uint32_t records) {
    check(table::create_table(path, kDow));
    table::Result<std::unique_ptr<Table>> t = Table::open(path, fs::ShareMode::exclusive);
    if (!t.ok()) check(t.error());
    std::mt19937 random(1);
    for (std::uint32_t n = 1; n <= records; ++n) {
        check(t.value()->append_blank());
        fill_line(*t.value(), n, random);
    }
    check(t.value()->close());
}

}  // namespace vq5::bench
