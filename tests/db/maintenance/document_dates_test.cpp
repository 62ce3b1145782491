// The month folders of the document tables as dates: the year a folder "YY\MM" stands for and
// their calendar order across the century.
#include "db/maintenance/document_dates.h"

#include <gtest/gtest.h>

namespace vq5::db {
namespace {

TEST(DocumentFolders, YearAndMonth) {
    struct Case {
        const char* hh;
        int year;
        int month;
    };
    for (const Case& c :
         {Case{"26\\03", 2026, 3}, Case{"04\\12", 2004, 12}, Case{"99\\01", 1999, 1},
          Case{"90\\07", 1990, 7}, Case{"89\\07", 2089, 7}, Case{"26/03", 2026, 3},
          Case{"2603", 0, 0}, Case{"", 0, 0}, Case{"2x\\03", 0, 0}}) {
        EXPECT_EQ(month_folder_year(c.hh), c.year) << c.hh;
        EXPECT_EQ(month_folder_month(c.hh), c.month) << c.hh;
    }
}

TEST(DocumentFolders, CalendarOrderAcrossTheCentury) {
    EXPECT_TRUE(month_folder_not_after("04\\08", "04\\08"));
    EXPECT_TRUE(month_folder_not_after("04\\07", "04\\08"));
    EXPECT_TRUE(month_folder_not_after("99\\12", "04\\08"));
    EXPECT_FALSE(month_folder_not_after("04\\09", "04\\08"));
    EXPECT_FALSE(month_folder_not_after("26\\01", "04\\08"));
}

}  // namespace
}  // namespace vq5::db
