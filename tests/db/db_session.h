// Helpers of the db tests: a session on a throw-away data directory with a headless console
// and a clock that stands still, tables made in code, and "another station": a second open of
// a table file, whose share mode and locks the session sees as any other station's.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/console/headless_backend.h"
#include "platform/fs/fs_test_tree.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "platform/session/session.h"
#include "platform/table/ntx_checker.h"
#include "platform/table/table.h"

namespace vq5::db::testing {

using fs::testing::TestTree;

// 15 March 2026, 12:00:37.
inline constexpr int kTestSeconds = 12 * 3600 + 37;

class DbSession {
  public:
    // The data directory is the tree's root, or `working_folder` inside it when a test needs
    // folders beside the data directory (a sibling installation in ..\VAT).
    explicit DbSession(const std::string& working_folder = "") {
        if (!working_folder.empty()) {
            tree_.folder(working_folder);
            working_ = tree_.path(working_folder);
        }
        HeadlessParts parts = make_headless_console();
        keys_ = parts.keys;
        auto clock = std::make_unique<FixedClock>(*make_date(2026, 3, 15), kTestSeconds);
        clock_ = clock.get();
        session_ = std::make_unique<Session>(fs::PathResolver(working_, tree_.path("local")),
                                             std::move(clock), std::move(parts.console));
    }

    Session& s() { return *session_; }
    HeadlessBackend& keys() { return *keys_; }
    FixedClock& clock() { return *clock_; }
    const TestTree& tree() const { return tree_; }
    std::string path(const std::string& relative) const { return working_ + "/" + relative; }

    // A table file (relative POSIX name, extension included) with `records` blank records.
    void make_table(const std::string& relative, const std::vector<table::FieldDef>& fields,
                    int records = 0) {
        std::filesystem::create_directories(path(parent_of(relative)));
        ASSERT_TRUE(table::create_table(path(relative), fields).ok());
        auto t = open_other(relative, fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        for (int i = 0; i < records; ++i) ASSERT_TRUE(t->append_blank().ok());
        ASSERT_TRUE(t->close().ok());
    }

    // The table as another station opens it.
    std::unique_ptr<table::Table> open_other(const std::string& relative,
                                             fs::ShareMode mode = fs::ShareMode::shared) {
        auto opened = table::Table::open(path(relative), mode);
        if (!opened.ok()) {
            ADD_FAILURE() << opened.error().message();
            return nullptr;
        }
        return std::move(opened.value());
    }

    // Records of a table file, counted by an open of its own.
    std::uint32_t records_in(const std::string& relative) {
        auto t = open_other(relative);
        if (!t) return 0;
        auto n = t->record_count();
        return n.ok() ? n.value() : 0;
    }

    // The text of the message row as it was shown at each key read or wait.
    std::vector<std::string>& watch_message_row() {
        keys_->on_read(
            [this](const Screen& shown) { seen_.push_back(trim(shown.text(17, 31, 41))); });
        return seen_;
    }

  private:
    static std::string parent_of(const std::string& relative) {
        const std::size_t slash = relative.find_last_of('/');
        return slash == std::string::npos ? "" : relative.substr(0, slash);
    }

    TestTree tree_;
    std::string working_ = tree_.root();
    HeadlessBackend* keys_ = nullptr;
    FixedClock* clock_ = nullptr;
    std::unique_ptr<Session> session_;
    std::vector<std::string> seen_;
};

// A screen full of a pattern, so whatever a window leaves behind shows.
inline void fill_pattern(Console& c) {
    for (int r = 0; r < Screen::kRows; ++r) {
        c.say(r, 0, std::string(Screen::kCols, static_cast<char>('a' + r % 26)));
    }
}

inline bool same_screen(const Screen& a, const Screen& b) {
    for (int r = 0; r < Screen::kRows; ++r) {
        for (int col = 0; col < Screen::kCols; ++col) {
            if (!(a.at(r, col) == b.at(r, col))) return false;
        }
    }
    return true;
}

// The area's index list is exactly these keys in this order; each file, once the area is
// closed, passes the checker and holds one item per record.
inline void expect_area_indexes(Session& s, int area, const std::vector<std::string>& keys) {
    table::Area& a = s.areas().area(area);
    ASSERT_TRUE(a.in_use());
    EXPECT_EQ(a.order(), 1);
    ASSERT_EQ(a.index_count(), static_cast<int>(keys.size()));
    std::vector<std::string> paths;
    for (int i = 1; i <= a.index_count(); ++i) {
        EXPECT_EQ(a.index_key(i), keys[i - 1]);
        paths.push_back(a.index_path(i));
    }
    const std::uint32_t records = a.table().record_count().value();
    ASSERT_TRUE(s.areas().close(area).ok());
    for (const std::string& path : paths) {
        const table::NtxCheckReport report = table::check_ntx(path);
        EXPECT_TRUE(report.ok()) << path << ": " << report.faults.front();
        EXPECT_EQ(report.items, records) << path;
    }
}

}  // namespace vq5::db::testing
