// The month folders of the document tables as dates: the year a folder "YY\MM" stands for,
// their calendar order across the century, and the header fields of the TRELBOK installation
// that only its folders up to August 2004 have.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/maintenance/document_carried.h"
#include "db/maintenance/document_dates.h"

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

bool has_field(const std::string& nodb, const std::string& hh, const std::string& name) {
    Site site;
    site.nodb = nodb;
    site.month = hh;
    for (const table::FieldDef& f : table_fields(*document_table("dowod"), site)) {
        if (f.name == name) return true;
    }
    return false;
}

TEST(DocumentCatalog, TrelbokSeriesFieldsEndWithAugust2004) {
    EXPECT_TRUE(has_field("TRELBOK", "04\\08", "H_POZ"));
    EXPECT_TRUE(has_field("TRELBOK", "99\\11", "H_NR"));
    EXPECT_FALSE(has_field("TRELBOK", "04\\09", "H_CON"));
    EXPECT_FALSE(has_field("HURTOWNIA", "04\\08", "H_POZ"));
    EXPECT_TRUE(has_field("TRELBOK", "26\\03", "CON3"));
}

}  // namespace
}  // namespace vq5::db
