// vq5_dbf dump: the records of a table as CSV or TSV, for a spreadsheet or a script.
#include <optional>
#include <set>

#include "cli/dbf/commands.h"
#include "cli/dbf/csv_writer.h"
#include "cli/dbf/progress.h"
#include "cli/dbf/usage.h"
#include "platform/runtime/cp852.h"
#include "platform/runtime/date.h"
#include "platform/runtime/text.h"
#include "platform/table/field_codec.h"
#include "platform/table/ntx_checker.h"
#include "platform/table/ntx_index.h"
#include "platform/table/table.h"

namespace vq5::dbf_tool {

namespace {

const char kHelp[] =
    "Usage: vq5_dbf dump TABLE [--index FILE] [--fields A,B,...] [--deleted]\n"
    "                          [--format csv|tsv] [--raw]\n"
    "\n"
    "Writes the records of TABLE to the standard output, a first row of field names, then\n"
    "one row per record: in file order, or in the key order of the index FILE.\n"
    "\n"
    "  --fields A,B,...   only these fields, in this order\n"
    "  --deleted          records marked deleted too, with a first column _DELETED ('*')\n"
    "  --format csv|tsv   CSV with RFC 4180 quoting (the default), or tab-separated\n"
    "  --raw              texts as their code page 852 bytes instead of UTF-8\n"
    "\n"
    "Texts lose their trailing blanks; numbers are written as the field holds them; dates\n"
    "as yyyy-mm-dd; logicals as T or F; memo fields give their text; empty values are empty.\n"
    "The table is opened shared and only read.\n";

const char kDeletedColumn[] = "_DELETED";
// Faults of a damaged index shown before dump gives up on it; check lists them all.
constexpr std::size_t kShownFaults = 5;

// Trailing blanks and NUL bytes, which pad character fields, are stripped; leading blanks stay.
// "ab \0 " gives "ab".
std::string rtrim_blanks(std::string_view bytes) {
    std::size_t end = bytes.size();
    while (end > 0 && (bytes[end - 1] == ' ' || bytes[end - 1] == '\0')) --end;
    return std::string(bytes.substr(0, end));
}

// Dumper turns the table's current record into one row through RowWriter. The caller positions the
// table with go_to before each record() call. header() comes first, so that the names are written
// in the same field order as the cells.
class Dumper {
  public:
    Dumper(table::Table& t, std::vector<int> fields, bool raw, bool deleted, RowWriter& rows,
           ToolIo& io)
        : t_(t), fields_(std::move(fields)), raw_(raw), deleted_(deleted), rows_(rows), io_(io) {}

    void header() {
        std::vector<std::string> cells;
        if (deleted_) cells.push_back(kDeletedColumn);
        // Field names go through text() too, so under --raw they stay in code page 852 like the
        // cells.
        for (int i : fields_) cells.push_back(text(t_.field(i).name));
        rows_.write(cells);
    }

    // A memo could not be read (said on the error stream; its cell is left empty).
    bool failed() const { return failed_; }

    // The current record, unless it is hidden.
    void record() {
        // Deleted records are skipped unless --deleted is given. With it, the first cell is "*"
        // for a deleted record and empty otherwise.
        if (t_.deleted() && !deleted_) return;
        cells_.clear();
        if (deleted_) cells_.push_back(t_.deleted() ? "*" : "");
        for (int i : fields_) cells_.push_back(cell(i));
        rows_.write(cells_);
    }

  private:
    // Bytes are converted from code page 852 to UTF-8 unless --raw is given. N, F and D cells
    // bypass this and are written as trimmed bytes.
    std::string text(std::string bytes) const { return raw_ ? bytes : cp852_to_utf8(bytes); }

    // A memo failure does not stop the dump. The message names the record and field, the cell
    // stays empty, and failed_ later turns the exit status into 1.
    std::string memo_failed(const table::Field& f, const std::string& what) {
        io_.err << "vq5_dbf dump: record " << t_.recno() << ", field " << f.name << ": " << what
                << '\n';
        failed_ = true;
        return "";
    }

    std::string cell(int i) {
        const table::Field& f = t_.field(i);
        const std::string_view bytes = t_.raw_field(i);
        switch (f.type) {
            case 'N':
            case 'F':
                // Numbers are only trimmed, never parsed, so their digits and decimals come out as
                // stored.
                return trim(bytes);
            case 'D': {
                const std::optional<JulianDay> day = parse_yyyymmdd(bytes);
                if (!day) return trim(bytes);  // not a date: shown as it stands
                // A field equal to kEmptyDate gives an empty cell. Any other date is written as
                // yyyy-mm-dd, with the year padded to four digits.
                if (*day == kEmptyDate) return "";
                const Ymd d = split_date(*day);
                char buf[16];
                std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
                return buf;
            }
            case 'L': {
                // Only the first byte counts. T, t, Y and y give "T"; F, f, N and n give "F";
                // anything else, such as a blank or "?", gives an empty cell.
                const char c = bytes.empty() ? ' ' : bytes[0];
                if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return "T";
                if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return "F";
                return "";
            }
            case 'M': {
                // Blanks are no memo; anything else must be a block the memo file holds.
                if (trim(bytes).empty()) return "";
                // A non-blank pointer that decode_memo_block rejects is reported with its bytes in
                // UTF-8 even under --raw, because the message goes to the error stream.
                if (!table::decode_memo_block(bytes)) {
                    return memo_failed(f, "memo pointer \"" + cp852_to_utf8(std::string(bytes)) +
                                              "\" is not a block number");
                }
                table::Result<std::string> memo = t_.memo_text(i);
                if (!memo.ok()) return memo_failed(f, memo.error().message());
                return text(std::move(memo.value()));
            }
            default:
                // Other field types lose trailing blanks and NULs before conversion.
                return text(rtrim_blanks(bytes));
        }
    }

    table::Table& t_;
    std::vector<int> fields_;
    bool raw_;
    bool deleted_;
    RowWriter& rows_;
    ToolIo& io_;
    std::vector<std::string> cells_;
    bool failed_ = false;
};

// Failures here end the dump with exit 1, and rows already written stay on the output.
int fail(ToolIo& io, const std::string& what) {
    io.err << "vq5_dbf dump: " << what << '\n';
    return kExitFailed;
}

}  // namespace

// Options are parsed and the table is opened shared and read-only. Then the field list is
// resolved, and the index, if given, is opened and checked whole. Only after all that are the
// header and the rows written, in index order or file order.
int run_dump(const std::vector<std::string>& args, ToolIo& io) {
    ParsedArguments parsed = parse_arguments(
        args, {{"index", true}, {"fields", true}, {"deleted"}, {"format", true}, {"raw"}});
    if (!parsed.error.empty()) return usage_error(io, "dump", parsed.error);
    const Arguments& a = parsed.arguments;
    if (a.help) return show_help(io, kHelp);
    // Exactly one plain argument, the table, is accepted.
    if (a.plain.size() != 1) return usage_error(io, "dump", "give one TABLE");
    const std::string format = a.value("format").value_or("csv");
    if (format != "csv" && format != "tsv")
        return usage_error(io, "dump", "--format takes csv or tsv, not " + format);

    table::OpenOptions options;
    options.access = fs::Access::read_only;
    options.layout = table::dbf::LayoutReading::readable;
    auto opened = table::Table::open(a.plain[0], fs::ShareMode::shared, options);
    if (!opened.ok()) return fail(io, opened.error().message());
    table::Table& t = *opened.value();

    std::vector<int> fields;
    if (auto list = a.value("fields")) {
        std::size_t start = 0;
        // Using <= lets the piece after the last comma be read. For "A,B", the first round gives
        // "A" and sets start to 2. The second round gives "B" with comma at 3, and start becomes
        // 4, which ends the loop. Empty pieces, as in "A,,B" or after a trailing comma, are
        // skipped.
        while (start <= list->size()) {
            const std::size_t comma = std::min(list->find(',', start), list->size());
            const std::string name = trim(std::string_view(*list).substr(start, comma - start));
            start = comma + 1;
            if (name.empty()) continue;
            // Names come as typed (UTF-8); the table holds them in code page 852.
            const std::optional<int> i = t.field_index(utf8_to_cp852(name));
            // An unknown name stops the dump before any output. A name given twice gives its
            // column twice.
            if (!i) return fail(io, a.plain[0] + " has no field " + name);
            fields.push_back(*i);
        }
    } else {
        for (int i = 0; i < t.field_count(); ++i) fields.push_back(i);
    }

    RowWriter rows(io.out, format == "csv" ? RowFormat::csv : RowFormat::tsv);
    Dumper dumper(t, fields, a.has("raw"), a.has("deleted"), rows, io);
    Progress progress(io.err, io.progress);
    // The index stays empty unless --index is given; the index branch below is taken only when it
    // is open.
    std::optional<table::NtxIndex> index;
    if (auto index_path = a.value("index")) {
        table::NtxOpenOptions index_options;
        index_options.read_only = true;
        table::Result<table::NtxIndex> opened_index =
            table::NtxIndex::open(*index_path, index_options);
        if (!opened_index.ok()) return fail(io, opened_index.error().message());
        index.emplace(std::move(opened_index.value()));
        // A walk over a damaged tree would give records twice or not at all without a word:
        // the tree is checked whole first.
        const table::NtxCheckReport tree = table::check_ntx(*index_path);
        // A damaged tree stops the dump before the header, so nothing at all is written in its
        // order. Up to kShownFaults of its faults are named first.
        if (!tree.ok()) {
            for (std::size_t i = 0; i < tree.faults.size() && i < kShownFaults; ++i)
                io.err << "vq5_dbf dump: " << tree.faults[i] << '\n';
            return fail(io, *index_path +
                                " is damaged, nothing dumped in its order (run vq5_dbf "
                                "check; vq5_dbf reindex builds it anew)");
        }
    }
    dumper.header();

    // The count is taken once. It is the progress total in both orders and the bound of the loop
    // in file order.
    const std::uint32_t count = t.known_count();
    if (auto index_path = a.value("index")) {
        table::NtxCursor cursor;
        table::Status s = index->first(cursor);
        std::uint64_t done = 0;
        // The walk starts at the first key and steps with next until the cursor leaves the items
        // or a step fails. A failed step is reported after the loop.
        for (; s.ok() && cursor.on_item(); s = index->next(cursor)) {
            progress.show("dump", ++done, count);
            if (table::Status moved = t.go_to(cursor.recno()); !moved) {
                return fail(io, moved.error().message());
            }
            // A key naming a record past the table's end stops the dump with an error. In file
            // order, reaching the end just ends the loop.
            if (t.at_end()) {
                return fail(io, *index_path + ": key names record " +
                                    std::to_string(cursor.recno()) + ", past the end of " +
                                    a.plain[0] + " (run vq5_dbf check)");
            }
            dumper.record();
        }
        if (!s.ok()) return fail(io, s.error().message());
    } else {
        for (std::uint32_t r = 1; r <= count; ++r) {
            progress.show("dump", r, count);
            // Only the file-order loop asks go_to for Fetch::read_ahead; the index walk moves to
            // records in key order.
            if (table::Status moved = t.go_to(r, table::Fetch::read_ahead); !moved)
                return fail(io, moved.error().message());
            if (t.at_end()) break;  // cut short while being read
            dumper.record();
        }
    }
    progress.clear();
    io.out.flush();
    // Write failures show up only once, in the stream state after the flush, and they give exit 1
    // though rows may have gone out.
    if (!io.out) return fail(io, "cannot write the output");
    // Memo failures give exit 1 even though every row was written.
    return dumper.failed() ? kExitFailed : kExitOk;
}

}  // namespace vq5::dbf_tool
