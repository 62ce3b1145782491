// What the writers of the demo directory share: a failure named with the table's fault, a
// marker file, and a table written whole from its fields and records (with its index files),
// so that a directory half laid out is never reported as made.
#pragma once

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "db/catalog/catalog_layout.h"
#include "platform/table/table.h"
#include "platform/table/work_areas.h"

namespace vq5::demo {

// False with `error` saying what failed and why.
inline bool failed(std::string& error, const std::string& what, const table::TableError& e) {
    error = what + ": " + e.message();
    return false;
}

// The fields of one record by name.
using Record = std::map<std::string, Value>;

// A marker (or small text) file holding `content`.
inline bool touch(const std::filesystem::path& file, std::string& error,
                  const std::string& content = "") {
    std::ofstream out(file, std::ios::binary);
    out << content;
    if (!out) error = "cannot write " + file.string();
    return static_cast<bool>(out);
}

// A table of `fields` holding `records`, written in place of
// one that exists, its folder made when missing, with the index files given beside it. A field
// the table's layout lacks is passed over: one set of records serves the layouts of several
// sites.
inline bool write_table(const std::filesystem::path& file,
                        const std::vector<table::FieldDef>& fields,
                        const std::vector<Record>& records,
                        const std::vector<db::IndexFile>& indexes, std::string& error) {
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path());
    const std::string path = file.string();
    if (table::Status s = table::create_table(path, fields); !s) {
        return failed(error, "cannot create " + path, s.error());
    }
    table::WorkAreas areas;
    if (table::Status s = areas.use(path, "t", fs::ShareMode::exclusive); !s) {
        return failed(error, "cannot open " + path, s.error());
    }
    table::Area& a = areas.current();
    for (const Record& r : records) {
        if (table::Status s = a.append_blank(); !s) {
            return failed(error, "cannot add to " + path, s.error());
        }
        for (const auto& [field, value] : r) {
            if (!a.table().field_index(field)) continue;
            if (table::Status s = a.set(field, value); !s) {
                return failed(error, "cannot write " + path, s.error());
            }
        }
    }
    for (const db::IndexFile& ix : indexes) {
        const std::string ntx = (file.parent_path() / (ix.file + ".ntx")).string();
        if (table::Status s = a.create_index(ntx, ix.key); !s) {
            return failed(error, "cannot write " + ntx, s.error());
        }
    }
    if (table::Status s = areas.close_all(); !s) {
        return failed(error, "cannot write " + path, s.error());
    }
    return true;
}

inline bool write_table(const std::filesystem::path& file,
                        const std::vector<table::FieldDef>& fields,
                        const std::vector<Record>& records, std::string& error) {
    return write_table(file, fields, records, {}, error);
}

}  // namespace vq5::demo
