// Helpers of the update-task tests: a station's session whose month 26\03 holds the stock
// items, customers and documents written in code from the catalogue's layouts (indexed with its
// keys and open in the work areas the start-up open uses), delivered tables in the data
// directory, the records read back by field name, and the messages the task showed.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "db/catalog/catalog_documents.h"
#include "db/catalog/catalog_partners.h"
#include "db/catalog/catalog_stock_items.h"
#include "db/primitives/net_use.h"
#include "platform/fs/file_ops.h"
#include "tasks/task_session.h"

namespace vq5::tasks::testing {

// One record: field names and their values; fields not named stay blank.
using Row = std::vector<std::pair<std::string, Value>>;

inline Value T(std::string text) {
    return Value::text(std::move(text));
}
inline Value N(double n, int decimals = 2) {
    return Value::number(n, decimals);
}

// Field definitions of a delivered table, all of one kind where a test needs no other.
inline std::vector<table::FieldDef> text_fields(const std::vector<std::pair<std::string, int>>& f) {
    std::vector<table::FieldDef> out;
    for (const auto& [name, width] : f) out.push_back({name, 'C', width, 0});
    return out;
}

class UpdateSession : public TaskSession {
  public:
    static constexpr const char* kMonth = "26/03";

    explicit UpdateSession(const std::string& working_folder = "") : TaskSession(working_folder) {
        s().vars().set("HH", Value::text("26\\03"));
    }

    // The month's stock items in area 2 under `as`, on order 1 (mag+indeks), as the start-up
    // open leaves them; marker files in `site` add fields (KOD_CN.TXT: KOD_CN).
    void stock(const std::vector<Row>& rows, db::Site site = {}) {
        db::decide_stock_item_flags(site);
        shared_table(2, "as", db::stock_item_fields(site), db::stock_item_indexes(site), rows);
    }

    // The month's customers in area 3 under `zo`, on order 1 (odb).
    void customers(const std::vector<Row>& rows) {
        shared_table(3, "zo", db::partner_fields("zo", db::Site{}), db::partner_indexes("zo"),
                     rows);
    }

    // The month's document headers (area 6) and lines (area 5) with every index file.
    void documents(const std::vector<Row>& headers, const std::vector<Row>& lines) {
        const db::Site site;
        const db::DocumentTable& dowod = *db::document_table("dowod");
        const db::DocumentTable& dow = *db::document_table("dow");
        shared_table(6, "dowod", db::table_fields(dowod, site), db::table_indexes(dowod, site),
                     headers);
        shared_table(5, "dow", db::table_fields(dow, site), db::table_indexes(dow, site), lines);
    }

    // A table delivered into the data directory (file name with its extension).
    void delivered(const std::string& file, const std::vector<table::FieldDef>& fields,
                   const std::vector<Row>& rows) {
        db.make_table(file, fields);
        write_rows(file, rows);
    }

    void touch(const std::string& file) { std::ofstream(db.path(file)) << ""; }
    bool exists(const std::string& file) { return fs::file_exists(db.s().paths(), file); }

    // A field of record `recno` of a table file, read by an open of its own.
    Value field(const std::string& file, std::uint32_t recno, const std::string& name) {
        auto t = db.open_other(file);
        if (!t || !t->go_to(recno).ok()) return Value();
        return t->get(name);
    }
    double number(const std::string& file, std::uint32_t recno, const std::string& name) {
        const Value v = field(file, recno, name);
        return v.is_number() ? v.as_number() : -999;
    }
    std::string text(const std::string& file, std::uint32_t recno, const std::string& name) {
        const Value v = field(file, recno, name);
        return v.is_text() ? rtrim(v.as_text()) : "<not a text>";
    }

    // Calls a task by the name the dispatcher uses; its logical answer.
    Value run(const std::string& name) { return s().call(name); }

    // The messages seen so far, in order (the message row at each key read or wait).
    std::vector<std::string>& messages() { return *seen_; }
    // The message left standing on the screen now.
    std::string standing() { return trim(s().console().screen().text(17, 31, 41)); }
    bool showed(const std::string& text) const {
        for (const std::string& m : *seen_)
            if (m == text) return true;
        return false;
    }

    // Every byte of the files named, to compare before and after.
    std::string bytes_of(const std::vector<std::string>& files) const {
        std::string all;
        for (const std::string& f : files) {
            std::ifstream in(db.path(f), std::ios::binary);
            all += f + ":" + std::string(std::istreambuf_iterator<char>(in), {}) + "\n";
        }
        return all;
    }

    void write_rows(const std::string& file, const std::vector<Row>& rows) {
        auto t = db.open_other(file, fs::ShareMode::exclusive);
        ASSERT_TRUE(t);
        Writer w(*t);
        for (const Row& row : rows) {
            w.append();
            for (const auto& [name, value] : row) w.put(name, value);
        }
        ASSERT_TRUE(t->close().ok());
    }

  private:
    void shared_table(int area, const std::string& name, const std::vector<table::FieldDef>& fields,
                      const std::vector<db::IndexFile>& indexes, const std::vector<Row>& rows) {
        const std::string file = std::string(kMonth) + "/" + name + ".dbf";
        db.make_table(file, fields);
        write_rows(file, rows);
        table::WorkAreas& areas = s().areas();
        areas.select(250);
        ASSERT_TRUE(areas.use(db.path(file), "BUILD", fs::ShareMode::exclusive).ok());
        for (const db::IndexFile& ix : indexes) {
            ASSERT_TRUE(
                areas.current()
                    .create_index(db.path(std::string(kMonth) + "/" + ix.file + ".ntx"), ix.key)
                    .ok());
        }
        ASSERT_TRUE(areas.close(250).ok());
        areas.select(area);
        ASSERT_TRUE(db::NET_USE(s(), "26\\03\\" + name, name, false, 1));
        for (const db::IndexFile& ix : indexes) {
            ASSERT_TRUE(areas.current()
                            .open_index(db.path(std::string(kMonth) + "/" + ix.file + ".ntx"))
                            .ok());
        }
        ASSERT_TRUE(areas.current().go_top().ok());
        areas.select(1);
    }

    std::vector<std::string>* seen_ = &db.watch_message_row();
};

}  // namespace vq5::tasks::testing
