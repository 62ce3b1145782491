// vq5_dbf info: what a table, index or memo file says about itself.
#include <sys/stat.h>

#include <cstdio>
#include <iomanip>
#include <sstream>

#include "cli/dbf/commands.h"
#include "cli/dbf/data_files.h"
#include "cli/dbf/ntx_items.h"
#include "cli/dbf/shown_bytes.h"
#include "cli/dbf/table_check.h"
#include "cli/dbf/usage.h"
#include "platform/runtime/cp852.h"
#include "platform/table/dbt_memo.h"
#include "platform/table/ntx_checker.h"
#include "platform/table/table.h"

namespace vq5::dbf_tool {

namespace {

const char kHelp[] =
    "Usage: vq5_dbf info FILE\n"
    "\n"
    "Shows what a file says about itself. A table (.dbf): version, last update, header and\n"
    "record length, record count, and every field with its type, width and decimals. An\n"
    "index (.ntx): key expression, key size and decimals, unique flag, page capacity, the\n"
    "depth of the tree and its page count. A memo file (.dbt): its next free block.\n"
    "The file is opened shared and only read.\n";

// Zero-padded upper-case hex with a 0x prefix; the width is passed through the * in the format, so
// hex(3, 2) gives 0x03.
std::string hex(unsigned value, int digits) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%0*X", digits, value);
    return buf;
}

// The name and its colon are left-aligned in sixteen columns, so the values of all rows start in
// the same column.
void row(std::ostream& out, const char* name, const std::string& value) {
    out << std::left << std::setw(16) << (std::string(name) + ":") << value << '\n';
}

int table_info(const std::string& path, ToolIo& io) {
    table::OpenOptions options;
    options.access = fs::Access::read_only;
    options.layout = table::dbf::LayoutReading::readable;
    // Opened shared and read-only; the header itself is read again below through check_table_size.
    auto opened = table::Table::open(path, fs::ShareMode::shared, options);
    if (!opened.ok()) {
        io.err << "vq5_dbf info: " << opened.error().message() << '\n';
        return kExitFailed;
    }
    table::Table& t = *opened.value();
    // The header is read through the checker with silent progress and a discarded report: only the
    // returned header is used, and any faults found on the way are dropped.
    Progress quiet(io.err, false);
    std::ostringstream ignored;
    CheckReport report(ignored, quiet);
    const std::optional<table::dbf::Header> h = check_table_size(path, report);
    if (!h) {
        io.err << "vq5_dbf info: " << path << ": cannot read the header\n";
        return kExitFailed;
    }
    const Ymd date = t.last_update();
    char day[16];
    std::snprintf(day, sizeof day, "%04d-%02d-%02d", date.year, date.month, date.day);
    std::ostream& out = io.out;
    row(out, "file", path);
    row(out, "kind", t.has_memo() ? "table with memo file " + table::memo_path_for(path) : "table");
    row(out, "version byte", hex(h->version, 2));
    row(out, "last update", day);
    row(out, "header length", std::to_string(h->header_length));
    row(out, "record length", std::to_string(h->record_length));
    struct stat st {};
    std::string records = std::to_string(h->record_count);
    // Compares the header's record count with how many whole records follow the header. A
    // 1000-byte file with a 200-byte header and 80-byte records holds 10, which is shown beside a
    // header count of 12. The comparison is skipped when stat fails or the file is shorter than
    // its header.
    if (::stat(path.c_str(), &st) == 0 &&
        static_cast<std::uint64_t>(st.st_size) >= h->header_length) {
        const std::uint64_t whole =
            (static_cast<std::uint64_t>(st.st_size) - h->header_length) / h->record_length;
        if (whole != h->record_count) records += " (the file holds " + std::to_string(whole) + ")";
    }
    row(out, "records", records);
    row(out, "fields", std::to_string(t.field_count()));
    // Column heads that the snprintf widths below line up under.
    out << "  #  name        type  width  decimals  offset\n";
    for (int i = 0; i < t.field_count(); ++i) {
        const table::Field& f = t.field(i);
        // Names are code page 852 bytes, one letter each: padded by letters, shown as UTF-8.
        const std::string name =
            cp852_to_utf8(f.name) + std::string(f.name.size() < 10 ? 10 - f.name.size() : 0, ' ');
        char number[16], rest[64];
        std::snprintf(number, sizeof number, "%3d  ", i + 1);
        // The type is one character; width, decimals and offset are right-aligned to end under
        // their column heads.
        std::snprintf(rest, sizeof rest, "  %c     %5d  %8d  %6d\n", f.type, f.width, f.decimals,
                      f.offset);
        out << number << name << rest;
    }
    return kExitOk;
}

// The header comes from NtxItemReader, and depth, page and key counts come from check_ntx. A
// damaged tree is still described, with its fault count and a pointer to the check command.
int index_info(const std::string& path, ToolIo& io) {
    table::Result<NtxItemReader> reader = NtxItemReader::open(path);
    if (!reader.ok()) {
        io.err << "vq5_dbf info: " << reader.error().message() << '\n';
        return kExitFailed;
    }
    const table::NtxHeader& h = reader.value().header();
    const table::NtxCheckReport tree = table::check_ntx(path);
    std::ostream& out = io.out;
    row(out, "file", path);
    row(out, "kind", "index");
    row(out, "signature", hex(h.signature, 4));
    row(out, "version", std::to_string(h.version) + " (counts the changes)");
    row(out, "key", h.key_text);
    row(out, "key size", std::to_string(h.key_size));
    row(out, "key decimals", std::to_string(h.key_decimals));
    row(out, "unique", h.unique ? "yes" : "no");
    row(out, "page capacity",
        std::to_string(h.max_items) + " keys (at least " + std::to_string(h.half_page) +
            " below the root)");
    row(out, "depth", std::to_string(tree.depth));
    struct stat st {};
    // Whole pages in the file, header page included, rounded down, so a file four and a half pages
    // long counts 4; zero when stat fails.
    const std::uint64_t in_file = ::stat(path.c_str(), &st) == 0
                                      ? static_cast<std::uint64_t>(st.st_size) / table::kNtxPageSize
                                      : 0;
    row(out, "pages",
        std::to_string(tree.tree_pages) + " in the tree, " + std::to_string(tree.free_pages) +
            " free, " + std::to_string(in_file) + " in the file with the header");
    row(out, "keys", std::to_string(tree.items));
    if (!tree.ok()) {
        row(out, "faults",
            std::to_string(tree.faults.size()) + " (see vq5_dbf check " + path + ")");
    }
    return kExitOk;
}

// read_memo_bounds writes its problems to the report, whose stream is kept here so that its text
// becomes the error message.
int memo_info(const std::string& path, ToolIo& io) {
    Progress quiet(io.err, false);
    std::ostringstream problems;
    CheckReport report(problems, quiet);
    const std::optional<MemoBounds> bounds = read_memo_bounds(path, report);
    if (!bounds) {
        io.err << "vq5_dbf info: " << problems.str();
        return kExitFailed;
    }
    row(io.out, "file", path);
    row(io.out, "kind", "memo file");
    row(io.out, "block size", std::to_string(table::dbt::kBlockSize));
    row(io.out, "next free", "block " + std::to_string(bounds->next_free));
    row(io.out, "size", std::to_string(bounds->file_size) + " bytes");
    return kExitOk;
}

}  // namespace

int run_info(const std::vector<std::string>& args, ToolIo& io) {
    ParsedArguments parsed = parse_arguments(args, {});
    if (!parsed.error.empty()) return usage_error(io, "info", parsed.error);
    if (parsed.arguments.help) return show_help(io, kHelp);
    if (parsed.arguments.plain.size() != 1) return usage_error(io, "info", "give one FILE");
    const std::string& path = parsed.arguments.plain[0];
    // Index and memo files get their own readers. Anything else, including a file whose kind is
    // not recognised, is opened as a table, so an unknown file gets the table opener's error.
    switch (kind_of_file(path)) {
        case FileKind::index:
            return index_info(path, io);
        case FileKind::memo:
            return memo_info(path, io);
        case FileKind::table:
        case FileKind::other:
            break;
    }
    return table_info(path, io);
}

}  // namespace vq5::dbf_tool
