// Making a new table file from a field list, and finding the memo file of a table.
#include <dirent.h>
#include <sys/stat.h>

#include <unordered_set>

#include "platform/fs/ascii_case.h"
#include "platform/fs/shared_file.h"
#include "platform/table/file_io.h"
#include "platform/table/table.h"

namespace vq5::table {

namespace {

// Upper bound for N field widths; C widths are bounded by the record length instead.
constexpr int kMaxNumericWidth = 255;

// Expects a name that is already upper-cased: 1 to kMaxNameLength characters, a letter A-Z first,
// then letters, digits or '_'. For example, CUST_ID passes and 2ND fails.
bool valid_name(const std::string& name) {
    if (name.empty() || name.size() > dbf::kMaxNameLength) return false;
    if (name[0] < 'A' || name[0] > 'Z') return false;
    for (char c : name) {
        if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
    }
    return true;
}

Result<Field> make_field(const FieldDef& def, const std::string& path) {
    Field f;
    // Surrounding spaces are trimmed, and the name and type are upper-cased before the checks, so
    // " name " becomes NAME; error messages still quote the name as given.
    std::string name = def.name;
    while (!name.empty() && name.back() == ' ') name.pop_back();
    while (!name.empty() && name.front() == ' ') name.erase(name.begin());
    f.name = fs::ascii_upper(name);
    f.type = fs::ascii_upper(def.type);
    f.width = def.width;
    f.decimals = 0;
    auto bad = [&](const std::string& why) {
        return make_fault(Fault::bad_request, path, "field " + def.name + ": " + why);
    };
    if (!valid_name(f.name)) return bad("not a field name (1-10 letters, digits, _)");
    switch (f.type) {
        case 'C':
            // One byte of the record goes to the deletion flag, so a C field is at most one byte
            // shorter than the longest record.
            if (f.width < 1 || f.width > dbf::kMaxRecordLength - 1)
                return bad("width out of range");
            break;
        case 'N':
            f.decimals = def.decimals;
            if (f.width < 1 || f.width > kMaxNumericWidth) return bad("width out of range");
            // Decimals must stay below the width: width 5 takes 0 to 4 decimals, and width 1 takes
            // only 0.
            if (f.decimals < 0 || (f.decimals > 0 && f.decimals >= f.width)) {
                return bad("decimals out of range");
            }
            break;
        // D, L and M widths are fixed whatever width was asked, and their decimals stay 0.
        case 'D':
            f.width = dbf::kDateWidth;
            break;
        case 'L':
            f.width = dbf::kLogicalWidth;
            break;
        case 'M':
            f.width = dbf::kMemoWidth;
            break;
        default:
            return bad(std::string("unknown type ") + def.type);
    }
    return f;
}

bool exists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace

std::string memo_path_for(const std::string& table_path) {
    const std::size_t slash = table_path.find_last_of('/');
    const std::size_t name_at = slash == std::string::npos ? 0 : slash + 1;
    const std::size_t dot = table_path.find_last_of('.');
    std::string stem = table_path;
    bool upper = false;
    // A dot counts as the extension only after the last slash, so a dot in a folder name is
    // ignored. data/CUST.DBF gives data/CUST.DBT, and a name with no extension just gets .dbt
    // appended.
    if (dot != std::string::npos && dot > name_at) {
        stem = table_path.substr(0, dot);
        // A trailing dot with no extension reads the dot itself, which is not upper case, so .dbt
        // follows.
        const char first = table_path[dot + 1 < table_path.size() ? dot + 1 : dot];
        upper = first >= 'A' && first <= 'Z';
    }
    std::string path = stem + (upper ? ".DBT" : ".dbt");
    if (exists(path)) return path;
    // A memo file copied from another station may differ in letter case.
    const std::string folder = name_at == 0 ? "." : table_path.substr(0, name_at);
    const std::string wanted = path.substr(name_at);
    // With no case-blind match, or a folder that cannot be opened, the built name is returned even
    // though it does not exist; the first match readdir gives wins.
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            if (fs::ascii_iequals(entry->d_name, wanted)) {
                path = table_path.substr(0, name_at) + entry->d_name;
                break;
            }
        }
        ::closedir(dir);
    }
    return path;
}

Status create_table(const std::string& path, const std::vector<FieldDef>& defs,
                    const Clock* clock) {
    if (defs.empty()) return make_fault(Fault::bad_request, path, "a table needs a field");
    std::vector<Field> fields;
    std::unordered_set<std::string> names;
    // Offsets start at 1, after the deletion flag byte: a C 10 field then an N 5 field get offsets
    // 1 and 11 and a record length of 16.
    int record_length = 1;
    bool memo = false;
    for (const FieldDef& def : defs) {
        Result<Field> field = make_field(def, path);
        if (!field.ok()) return field.error();
        Field& f = field.value();
        // Names are compared after upper-casing, so "Name" and "NAME" clash.
        if (!names.insert(f.name).second) {
            return make_fault(Fault::bad_request, path, "field " + f.name + " given twice");
        }
        f.offset = record_length;
        record_length += f.width;
        memo = memo || f.type == 'M';
        fields.push_back(std::move(f));
    }
    if (record_length > dbf::kMaxRecordLength) {
        return make_fault(Fault::bad_request, path, "record longer than 65535 bytes");
    }
    // The header's length must not exceed 0xFFFF bytes.
    if (dbf::kPrefixSize + fields.size() * dbf::kDescriptorSize + dbf::kWrittenTerminatorLength >
        0xFFFF) {
        return make_fault(Fault::bad_request, path, "too many fields for a header");
    }

    dbf::Header header;
    header.version = memo ? dbf::kVersionMemo : dbf::kVersionPlain;
    SystemClock system_clock;
    dbf::set_header_date(header, split_date((clock != nullptr ? clock : &system_clock)->today()));
    std::string bytes = dbf::encode_layout(header, fields);
    bytes.push_back(dbf::kEndOfFile);

    // The file is created exclusive, and the layout and an end-of-file byte are written. The .dbt
    // is made only after that, and its status becomes the result.
    fs::Result<fs::SharedFile> file = fs::SharedFile::create(path, fs::ShareMode::exclusive);
    if (!file.ok()) return open_fault(file.error(), path);
    if (Status s = write_at(file.value().fd(), path, 0, bytes.data(), bytes.size()); !s) return s;
    if (memo) return DbtMemo::create(memo_path_for(path));
    return {};
}

}  // namespace vq5::table
