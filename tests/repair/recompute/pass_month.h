// A month for the per-line pass: items, types, headers and lines written in a few words each,
// the pass run over the lines in record order with the run state a test adjusts (a variant,
// a switch), and the records read back afterwards.
#pragma once

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/runtime/text.h"
#include "recompute_fixture.h"
#include "repair/recompute/line_pass.h"

namespace vq5::repair::recompute::testing {

struct PassMonth : RecomputeMonth {
    explicit PassMonth(const MonthSetup& setup = {}) : RecomputeMonth(setup) {}

    bool pass(const std::string& filter = "", bool selector = false,
              const std::function<void(RunState&)>& adjust = nullptr) {
        o = read_site_options(s());
        r = start_run_state(o, filter, selector);
        if (adjust) adjust(r);
        // Record order, as the run walks the lines unless a site asks for another.
        s().areas().select(kLineArea);
        EXPECT_TRUE(area(kLineArea).set_order(0).ok());
        EXPECT_TRUE(area(kLineArea).go_top().ok());
        return run_line_pass(s(), o, r);
    }

    // Line record `n` as it is now, deleted ones too.
    table::Table& line_record(std::uint32_t n) {
        table::Table& t = area(kLineArea).table();
        EXPECT_TRUE(t.go_to(n).ok());
        return t;
    }
    double item_field(const std::string& key, const char* field) {
        return exists(kItemArea, key) ? area(kItemArea).table().number(field) : -99999;
    }
    std::string screen() {
        std::string all;
        for (int row = 0; row < Screen::kRows; ++row) all += s().console().screen().row_text(row) + "\n";
        return all;
    }

    SiteOptions o;
    RunState r;
};

// The console lines a run writes, read back from the file they were redirected into.
inline std::string console_lines_of(PassMonth& m, const std::function<void()>& run) {
    const std::string path = m.db.path("console.txt");
    EXPECT_TRUE(m.s().console().output().redirect_to_file(path).ok());
    run();
    EXPECT_TRUE(m.s().console().output().end_redirect().ok());
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace vq5::repair::recompute::testing
