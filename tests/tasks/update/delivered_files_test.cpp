// A delivered table the task cannot use: damaged, without a field the task reads, or held open
// by another station. The task names the file (and the field) in a standing message, answers
// false before anything is written, and leaves the delivered file where it is, so that the next
// start tries again.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "tasks/update/update_fixture.h"

namespace vq5::tasks::testing {
namespace {

namespace stdfs = std::filesystem;

struct Delivery {
    const char* task;
    const char* file;
    std::vector<table::FieldDef> fields;
};

// Each task with the fields of its delivered table that it reads.
const std::vector<Delivery>& deliveries() {
    static const std::vector<Delivery> d = {
        {"Rep_Cena",
         "asss.dbf",
         {{"MAG", 'C', 1},
          {"INDEKS", 'C', 8},
          {"NAZWA", 'C', 30},
          {"CENA0", 'N', 16, 6},
          {"CENA_PZ", 'N', 16, 6},
          {"CENA", 'N', 14, 2},
          {"CENA2", 'N', 14, 2},
          {"CENAM", 'N', 14, 2},
          {"CENA2M", 'N', 14, 2},
          {"PODATEK0", 'C', 2}}},
        {"Rep_CenaBO",
         "asss.dbf",
         {{"MAG", 'C', 1},
          {"INDEKS", 'C', 8},
          {"CENA0", 'N', 16, 6},
          {"CENA_PZ", 'N', 16, 6},
          {"CENA", 'N', 14, 2},
          {"CENA2", 'N', 14, 2},
          {"CENAM", 'N', 14, 2},
          {"CENA2M", 'N', 14, 2},
          {"PODATEK0", 'C', 2}}},
        {"rep_zo_W_zooo", "zooo.dbf", {{"ODB", 'C', 8}}},
        {"REP_TEZ", "zooo.dbf", {{"ODB", 'C', 8}}},
        {"rep_vat", "asss_vat.dbf", {{"MAG", 'C', 1}, {"INDEKS", 'C', 8}, {"PODATEK0", 'C', 2}}},
        {"rep_kod_cn", "asss_cn.dbf", {{"INDEKS", 'C', 8}, {"KOD_CN", 'C', 10}}},
    };
    return d;
}

// The month's shared tables, one record each, as a station finds them.
void shared_tables(UpdateSession& u) {
    db::Site site;
    site.files.insert("KOD_CN.TXT");
    u.stock({{{"MAG", T("1")}, {"INDEKS", T("A")}, {"CENA", N(1)}}}, site);
    u.customers({{{"ODB", T("K1")}, {"NODB", T("KLIENT")}}});
    u.documents({{{"RD", T("BO ")}, {"NRD", T("1")}}},
                {{{"RD", T("BO ")}, {"NRD", T("1")}, {"MAG", T("1")}, {"INDEKS", T("A")}}});
}

// Every file of the data directory with its bytes.
std::string directory_bytes(UpdateSession& u) {
    std::vector<std::string> files;
    for (const auto& e : stdfs::recursive_directory_iterator(u.db.path(""))) {
        if (e.is_regular_file()) files.push_back(stdfs::relative(e.path(), u.db.path("")).string());
    }
    std::sort(files.begin(), files.end());
    return u.bytes_of(files);
}

std::string base_name(const char* file) {
    const std::string f(file);
    return f.substr(0, f.find('.'));
}

void expect_untouched(UpdateSession& u, const Delivery& d, const std::string& before,
                      const std::string& standing, const std::string& what) {
    EXPECT_FALSE(u.run(d.task).as_logical()) << what;
    EXPECT_EQ(u.standing(), standing) << what;
    EXPECT_TRUE(directory_bytes(u) == before) << what << ": a file changed";
    EXPECT_TRUE(u.exists(d.file)) << what;
}

TEST(DeliveredFiles, AFieldMissingIsNamedAndNothingIsWritten) {
    for (const Delivery& d : deliveries()) {
        for (const table::FieldDef& lacking : d.fields) {
            UpdateSession u;
            shared_tables(u);
            std::vector<table::FieldDef> fields;
            for (const table::FieldDef& f : d.fields)
                if (f.name != lacking.name) fields.push_back(f);
            if (fields.empty()) fields.push_back({"OTHER", 'C', 1});
            u.delivered(d.file, fields, {Row{}});
            const std::string before = directory_bytes(u);
            expect_untouched(u, d, before, "Brak pola " + lacking.name + " w " + d.file,
                             std::string(d.task) + " without " + lacking.name);
        }
    }
}

TEST(DeliveredFiles, ADamagedTableIsNamedAndNothingIsWritten) {
    for (const Delivery& d : deliveries()) {
        UpdateSession u;
        shared_tables(u);
        // A header that cannot be right: no table layout has such a version byte and size.
        std::ofstream(u.db.path(d.file), std::ios::binary) << std::string("\x07garbage", 8);
        const std::string before = directory_bytes(u);
        expect_untouched(u, d, before, "Problem z " + base_name(d.file) + ".dbf", d.task);
        EXPECT_TRUE(u.showed("Plik " + base_name(d.file) + " uszkodzony")) << d.task;
    }
}

TEST(DeliveredFiles, ATableAnotherStationHoldsIsNamedAndNothingIsWritten) {
    for (const Delivery& d : deliveries()) {
        UpdateSession u;
        shared_tables(u);
        u.delivered(d.file, d.fields, {Row{}});
        auto held = u.db.open_other(d.file);
        ASSERT_TRUE(held);
        const std::string before = directory_bytes(u);
        expect_untouched(u, d, before, "Problem z " + base_name(d.file) + ".dbf", d.task);
    }
}

TEST(DeliveredFiles, RepCenaBOReadsNoName) {
    UpdateSession u;
    shared_tables(u);
    u.delivered("asss.dbf", deliveries()[1].fields, {{{"MAG", T("1")}, {"INDEKS", T("A")}}});
    EXPECT_TRUE(u.run("Rep_CenaBO").as_logical());
}

}  // namespace
}  // namespace vq5::tasks::testing
