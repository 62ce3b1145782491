// vq5_dbf seek: where the program's seek of a key leaves a table, as a station would see it.
#include <cstring>

#include "cli/dbf/commands.h"
#include "cli/dbf/usage.h"
#include "platform/runtime/cp852.h"
#include "platform/runtime/date.h"
#include "platform/runtime/number_text.h"
#include "platform/runtime/text.h"
#include "platform/table/key_expr.h"
#include "platform/table/ntx_index.h"
#include "platform/table/table.h"
#include "platform/table/table_record_source.h"

namespace vq5::dbf_tool {

namespace {

const char kHelp[] =
    "Usage: vq5_dbf seek TABLE INDEX KEY...\n"
    "\n"
    "Seeks each KEY in INDEX the way the program seeks: a text key finds the first key that\n"
    "begins with it, records marked deleted are passed over, and a key not found leaves the\n"
    "table at its end (record count + 1). Prints one line per key:\n"
    "\n"
    "  found<TAB>RECORD<TAB>KEY     or     not found<TAB>RECORD<TAB>KEY\n"
    "\n"
    "Keys are taken as UTF-8 and converted to code page 852 (bytes that are not UTF-8 are\n"
    "taken as they are). For an index on a number the key is a number; on a date,\n"
    "yyyy-mm-dd, yyyymmdd or dd.mm.yyyy. Put -- before keys that begin with '-'.\n"
    "Both files are opened shared and only read.\n";

// Walks the text one decode_utf8 step at a time and gives false at the first invalid step; empty
// text counts as UTF-8.
bool is_utf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const Utf8Step step = decode_utf8(text, i);
        if (!step.valid) return false;
        i += step.length;
    }
    return true;
}

std::optional<JulianDay> parse_any_date(const std::string& text) {
    const std::string t = trim(text);
    if (t.size() == 10 && t[4] == '-' && t[7] == '-') {
        return parse_yyyymmdd(t.substr(0, 4) + t.substr(5, 2) + t.substr(8, 2));
    }
    if (t.size() == 8) return parse_yyyymmdd(t);
    return parse_dmy(t);
}

// The key bytes to seek for a key given on the command line; nullopt when it cannot be a
// value of the key's type.
std::optional<std::string> seek_bytes(const std::string& given, const table::KeyExpr* key) {
    using Type = table::KeyExpr::Type;
    // Only text that decodes fully as UTF-8 is converted; anything else is taken to be code page
    // 852 bytes already and passes unchanged.
    const std::string text = is_utf8(given) ? utf8_to_cp852(given) : given;
    // With no compiled key, or a text key, the bytes are sought as they are, so a short text
    // matches every key that begins with it.
    if (key == nullptr || key->type() == Type::text) return text;
    switch (key->type()) {
        case Type::number: {
            const std::optional<double> n = parse_number_text(text);
            // Blank text is refused even when parse_number_text accepts it.
            if (!n || trim(text).empty()) return std::nullopt;
            // The key's own decimals are used so the number gives the same key bytes the index
            // holds.
            return key->key_of(Value::number(*n, key->key_decimals()));
        }
        case Type::date: {
            const std::optional<JulianDay> d = parse_any_date(text);
            if (!d) return std::nullopt;
            return key->key_of(Value::date(*d));
        }
        case Type::logical: {
            // Uppercasing first means t, .t., T and .T. all count as true.
            const std::string t = upper_az(trim(text));
            if (t == "T" || t == ".T.") return key->key_of(Value::logical(true));
            if (t == "F" || t == ".F.") return key->key_of(Value::logical(false));
            return std::nullopt;
        }
        case Type::text:
            break;
    }
    return text;
}

// Every runtime failure ends the whole command with exit 1, unlike a key that is not a value of
// the key's type.
int fail(ToolIo& io, const std::string& what) {
    io.err << "vq5_dbf seek: " << what << '\n';
    return kExitFailed;
}

}  // namespace

// Each key is converted, cut to the index's key size, sought, and moved past deleted records; one
// line per key goes to io.out.
int run_seek(const std::vector<std::string>& args, ToolIo& io) {
    ParsedArguments parsed = parse_arguments(args, {});
    if (!parsed.error.empty()) return usage_error(io, "seek", parsed.error);
    const Arguments& a = parsed.arguments;
    if (a.help) return show_help(io, kHelp);
    if (a.plain.size() < 3)
        return usage_error(io, "seek", "give TABLE, INDEX and at least one KEY");

    table::OpenOptions options;
    // Read-only, shared opens let stations keep working on the same files while this runs.
    options.access = fs::Access::read_only;
    auto opened = table::Table::open(a.plain[0], fs::ShareMode::shared, options);
    if (!opened.ok()) return fail(io, opened.error().message());
    table::Table& t = *opened.value();
    table::NtxOpenOptions index_options;
    index_options.read_only = true;
    table::Result<table::NtxIndex> opened_index = table::NtxIndex::open(a.plain[1], index_options);
    if (!opened_index.ok()) return fail(io, opened_index.error().message());
    table::NtxIndex& index = opened_index.value();

    // The key's type says how a key given as text becomes key bytes; a key that names
    // other tables cannot be compiled here and is sought as text.
    const table::TableRecordSource layout(t);
    // key points into compiled, which outlives the loop below; nullptr makes seek_bytes treat
    // every key as text.
    const table::KeyExprResult compiled = table::KeyExpr::compile(index.key_text(), layout);
    const table::KeyExpr* key = compiled.ok() ? &compiled.value() : nullptr;

    int result = kExitOk;
    // Keys start after TABLE and INDEX in plain[0] and plain[1].
    for (std::size_t k = 2; k < a.plain.size(); ++k) {
        const std::string& given = a.plain[k];
        const std::optional<std::string> bytes = seek_bytes(given, key);
        // A key that is not a value of the key's type is reported and skipped, and the exit
        // becomes 1, but the remaining keys are still sought.
        if (!bytes) {
            io.err << "vq5_dbf seek: " << given << ": not a value of the key " << index.key_text()
                   << '\n';
            result = kExitFailed;
            continue;
        }
        // A longer key is cut to the index's key size: with key size 8, a 9-byte key keeps its
        // first 8 bytes.
        const std::string sought = bytes->substr(0, static_cast<std::size_t>(index.key_size()));
        table::NtxCursor cursor;
        table::Status s = index.seek(sought, cursor);
        // Records marked deleted are invisible to a seek: it goes on to the next key.
        while (s.ok() && cursor.on_item()) {
            // The record must be read to know whether it is marked deleted.
            if (table::Status moved = t.go_to(cursor.recno()); !moved)
                return fail(io, moved.error().message());
            // Stops at the first record that exists and is not deleted; otherwise the cursor moves
            // to the next key.
            if (!t.at_end() && !t.deleted()) break;
            s = index.next(cursor);
        }
        if (!s.ok()) return fail(io, s.error().message());
        // Landing on an item is not enough: its key must begin with the sought bytes. Seeking "JA"
        // is found on "JA000001" but not on "KA000001".
        const bool found = cursor.on_item() && begins_with(cursor.key(), sought);
        table::Result<std::uint32_t> count = t.record_count();
        if (!count.ok()) return fail(io, count.error().message());
        // A key not found is shown at record count + 1, the table's end.
        const std::uint32_t recno = found ? cursor.recno() : count.value() + 1;
        io.out << (found ? "found" : "not found") << '\t' << recno << '\t' << given << '\n';
    }
    // A key not found leaves the exit at 0; only keys that could not be converted raise it to 1.
    return result;
}

}  // namespace vq5::dbf_tool
