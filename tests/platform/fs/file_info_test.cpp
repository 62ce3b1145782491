// Size, day and time of the last change of a file, in local time as the stations show them.

#include "platform/fs/file_info.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <ctime>

#include <gtest/gtest.h>

#include "platform/fs/fs_test_tree.h"

namespace vq5::fs {
namespace {

using testing::TestTree;

// Sets both times of the file to a local wall-clock moment. tm_year counts from 1900 and tm_mon
// from 0, so 2024-02-29 becomes tm_year 124, tm_mon 1. tm_isdst of -1 lets mktime decide whether
// daylight saving applies, so the time read back matches whatever the season.
void set_local_change_time(const std::string& path, int year, int month, int day, int hour,
                           int minute, int second) {
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    // The two entries are the access and modification times for utimensat, both set to the same
    // whole second with zero nanoseconds.
    timespec times[2] = {{std::mktime(&local), 0}, {std::mktime(&local), 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(FileInfo, SizeDayAndTimeOfTheLastChange) {
    struct Case {
        int year, month, day, hour, minute, second;
        JulianDay expected_day;
        const char* expected_time;
    };
    // The expected days are Julian day numbers: 2000-01-01 is 2451545 and 1999-12-31 is one less,
    // 2451544, so one row crosses a year boundary and another checks a leap day.
    const Case cases[] = {
        {2000, 1, 1, 0, 0, 0, 2451545, "00:00:00"},
        {2024, 2, 29, 13, 5, 9, 2460370, "13:05:09"},
        {1999, 12, 31, 23, 59, 59, 2451544, "23:59:59"},
    };
    TestTree tree;
    tree.file("Rob/WYDRUK01.prn", std::string(1234, 'x'));
    PathResolver paths(tree.root(), tree.root());
    for (const Case& c : cases) {
        set_local_change_time(tree.path("Rob/WYDRUK01.prn"), c.year, c.month, c.day, c.hour,
                              c.minute, c.second);
        // The lookup name uses lower case and a backslash while the file is Rob/WYDRUK01.prn, so
        // it has to go through the resolver's case matching.
        Result<FileInfo> info = file_info(paths, "rob\\wydruk01.prn");
        ASSERT_TRUE(info.ok()) << info.error().message;
        EXPECT_EQ(info.value().size, 1234);
        EXPECT_EQ(info.value().date, c.expected_day) << c.year << "-" << c.month << "-" << c.day;
        EXPECT_EQ(info.value().time, c.expected_time);
    }
}

TEST(FileInfo, MissingFilesAndFoldersHaveNone) {
    TestTree tree;
    tree.folder("rob");
    PathResolver paths(tree.root(), tree.root());
    // A missing name gives not_found, while an existing folder gives io_error rather than any file
    // info.
    EXPECT_EQ(file_info(paths, "nie_ma.txt").error().kind, ErrorKind::not_found);
    EXPECT_EQ(file_info(paths, "ROB").error().kind, ErrorKind::io_error);
}

}  // namespace
}  // namespace vq5::fs
