#include "output/viewer_copies.h"

#include "db/primitives/name_text.h"
#include "output/report_file_copy.h"
#include "output/viewer_pdf_request.h"
#include "output/viewer_prompt.h"
#include "platform/console/key_codes.h"
#include "platform/fs/file_ops.h"
#include "platform/fs/folders.h"
#include "platform/runtime/text.h"
#include "platform/table/table_ops.h"
#include "ui/message_window.h"

namespace vq5::output {

namespace {

constexpr std::size_t kTargetWidth = 50;
constexpr std::size_t kNameCut = 4;
constexpr std::string_view kTextFolder = "TXT";
// How long "Skopiowano do" stays after a text copy: a red frame, up to 10 seconds.
constexpr double kCopiedSeconds = 10;
constexpr double kFailedSeconds = 3;

enum class Copy { editor, text, table };

// Steps 1 to 3 of every copy: the target name, asked for or made from the file's name.
// False (after the message) when there is none.
bool take_target_name(ViewerState& v, Copy kind) {
    Console& console = v.s.console();
    v.plik_wyn = pad_right(v.plik_wyn, kTargetWidth);
    if (kind == Copy::editor) {
        v.plik_wyn = editor_copy_name(v.file);
    } else {
        Value name = Value::text(v.plik_wyn);
        const char* label =
            kind == Copy::text ? "Skopiowac do pliku TXT:" : "Kopiowac do pliku DBF:";
        // Esc keeps the name offered
        (void)status_line_prompt(console, {{0, label, &name, "@!"}});
        v.plik_wyn = name.as_text();
    }
    v.plik_wyn = rtrim(v.plik_wyn);
    if (console.last_key() != key::kEnter && v.plik_wyn.empty()) {
        ui::OKNO_(console, "Nie kopiuje (brak Enter)");
        return false;
    }
    if (v.plik_wyn.empty()) {
        ui::OKNO_(console, "Nie kopiuje (nie podano pliku)");
        return false;
    }
    return true;
}

// The copy's changes reach the disk before the user goes on with it elsewhere.
void flush_tables(Session& s) {
    for (int n = table::WorkAreas::kFirst; n <= table::WorkAreas::kLast; ++n) {
        table::Area& area = s.areas().area(n);
        // A table that cannot be flushed says so when it is next written or closed; the copy
        // itself is made from the records as the station sees them.
        if (area.in_use()) (void)area.table().commit();
    }
}

// Step 4: the file shown into the TXT folder; the target, or empty when it failed.
std::string copy_into_text_folder(ViewerState& v) {
    // a missing folder shows up as the copy that fails below
    (void)fs::make_folders(v.s.paths(), kTextFolder);
    std::string target = text_copy_target(v.plik_wyn);
    // the old copy may be gone already; KOP_TXT writes it anew
    (void)fs::delete_file(v.s.paths(), target);
    if (KOP_TXT(v.s, v.file, target)) return target;
    ui::OKNO_(v.s.console(), "Nie skopiowano do " + target, Value::number(kFailedSeconds));
    return {};
}

void copy_text(ViewerState& v, Copy kind) {
    if (!take_target_name(v, kind)) return;
    const std::string target = copy_into_text_folder(v);
    if (!target.empty()) {
        if (kind == Copy::editor) {
            Args args{Value::text(target)};
            // the copy is written already; the editor speaks for itself
            (void)v.s.call("MEDIT", args);
        } else {
            ui::OKNO_(v.s.console(), "Skopiowano do " + target, Value::number(kCopiedSeconds));
        }
    }
    flush_tables(v.s);
}

// Step 5: the records of the current area without the deleted flag, in the order they lie
// in the file, into a new table; the area is left on the record it was on.
bool copy_table_to(Session& s, table::Area& area, const std::string& name) {
    const fs::Result<std::string> path = s.paths().resolve(db::table_file_name(name));
    if (!path) return false;
    const std::uint32_t recno = area.recno();
    const int order = area.order();
    table::Scope scope;
    scope.condition = [](const table::Table& t) { return !t.deleted(); };
    // moves within a read-only area: nothing to lose, the copy's own status is what counts
    (void)area.set_order(0);
    const table::Status copied = table::copy_to(area, path.value(), {}, scope, &s.clock());
    (void)area.set_order(order);
    (void)area.go_to(recno);
    return copied.ok();
}

}  // namespace

std::string text_copy_target(std::string_view name) {
    if (contains(upper_az(name), ".TXT")) return "TXT\\" + ltrim(name);
    return "TXT\\" + std::string(name) + ".TXT";
}

std::string editor_copy_name(std::string_view file) {
    if (file.size() <= 2 * kNameCut) return {};
    return std::string(file.substr(kNameCut, file.size() - 2 * kNameCut));
}

void copy_for_editor(ViewerState& v) {
    copy_text(v, Copy::editor);
}

void copy_to_text_file(ViewerState& v) {
    copy_text(v, Copy::text);
}

void copy_current_table(ViewerState& v) {
    if (!take_target_name(v, Copy::table)) return;
    Console& console = v.s.console();
    table::Area& area = v.s.areas().current();
    if (!area.in_use()) {
        ui::OKNO_(console, "Brak bazy", Value::text(""));
    } else if (copy_table_to(v.s, area, v.plik_wyn)) {
        ui::OKNO_(console, "Skopiowano do " + v.plik_wyn);
    } else {
        ui::OKNO_(console, "Nie skopiowano do " + v.plik_wyn, Value::number(kFailedSeconds));
    }
    flush_tables(v.s);
}

void request_pdf(ViewerState& v) {
    // a request that cannot be written means no PDF on leaving; the viewer goes on
    (void)KOP_TXT(v.s, v.file, pdf_request_name(v.s));
    v.s.console().keyboard(std::vector<int>{key::kEsc});
}

}  // namespace vq5::output
