// The layouts of the document tables that depend on the month folder: the header fields of the
// TRELBOK installation that only its folders up to August 2004 have.
#include "db/catalog/catalog_documents.h"

#include <gtest/gtest.h>

#include <string>

namespace vq5::db {
namespace {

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
