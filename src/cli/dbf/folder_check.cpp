#include "cli/dbf/folder_check.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <thread>
#include <unordered_set>

#include "cli/dbf/check_passes.h"
#include "cli/dbf/index_check.h"
#include "cli/dbf/index_pairing.h"
#include "cli/dbf/key_fields.h"
#include "cli/dbf/ntx_items.h"
#include "cli/dbf/record_items.h"
#include "cli/dbf/record_scan.h"
#include "cli/dbf/shown_bytes.h"
#include "cli/dbf/table_check.h"
#include "platform/table/ntx_checker.h"
#include "platform/table/table.h"
#include "platform/table/table_record_source.h"
#include "platform/table/task_pool.h"

namespace vq5::dbf_tool {

namespace {

// Keys gathered in one pass over a table stay below this; more indexes than fit are
// compared in further passes.
constexpr std::uint64_t kKeyBudget = std::uint64_t{256} << 20;

// A station writes a record and changes its keys a moment apart; a second look this much
// later no longer sees such a change half made.
constexpr auto kSecondLookAfter = std::chrono::milliseconds(100);

struct IndexEntry {
    std::string path;
    std::optional<NtxItemReader> reader;
    std::optional<table::TableError> open_error;
    std::string table;  // path of the paired table, empty when none
    bool selected = true;
};

struct TableEntry {
    std::string path;
    std::vector<std::string> fields;
    bool selected = true;
};

// One index compared with its table in a pass.
struct IndexJob {
    IndexEntry* index = nullptr;
    table::NtxCheckReport tree;  // the engine's checker over the file
    std::optional<table::KeyExprResult> key;
    RecordKeys keys;
    std::uint16_t version_before = 0;
    bool compare = false;
    // The index's items as the engine's checker met them, by record; none where the plain
    // comparison is needed.
    std::optional<RecordItems> placed;
    bool placed_match = false;  // the pass found every record once under its own key
    bool differs = false;       // it did not: the plain comparison is needed
    bool keys_asked = false;    // its keys were gathered for that (or the table gave out)
    bool keys_unread = false;   // the table gave out before they were
};

class FolderCheck {
  public:
    FolderCheck(CheckReport& report, Progress& progress) : report_(report), progress_(progress) {}

    // `only`: the files asked for, or none for the whole folder.
    void run(const FolderFiles& files, const std::set<std::string>* only) {
        report_.count_folder();
        std::vector<TableEntry> tables;
        for (const std::string& path : files.tables) {
            TableEntry t;
            t.path = path;
            t.selected = only == nullptr || only->count(path) != 0;
            t.fields = field_names(path);
            tables.push_back(std::move(t));
        }
        std::vector<IndexEntry> indexes;
        for (const std::string& path : files.indexes) {
            IndexEntry e;
            e.path = path;
            e.selected = only == nullptr || only->count(path) != 0;
            table::Result<NtxItemReader> reader = NtxItemReader::open(path);
            if (reader.ok()) {
                e.reader.emplace(std::move(reader.value()));
            } else {
                e.open_error = reader.error();
            }
            indexes.push_back(std::move(e));
        }
        pair(tables, indexes);

        for (TableEntry& t : tables) {
            std::vector<IndexEntry*> own;
            for (IndexEntry& e : indexes)
                if (e.table == t.path && (e.selected || t.selected)) own.push_back(&e);
            if (t.selected || !own.empty()) check_table(t.path, own);
        }
        for (IndexEntry& e : indexes) {
            if (!e.selected || !e.table.empty()) continue;
            if (e.reader) {
                report_.note(e.path, "no table of its folder pairs with its key " +
                                         quoted_bytes(e.reader->header().key_text) +
                                         ": records not compared");
            }
            check_structure_only(e);
        }
    }

  private:
    static std::vector<std::string> field_names(const std::string& path) {
        table::OpenOptions options;
        options.access = fs::Access::read_only;
        auto t = table::Table::open(path, fs::ShareMode::shared, options);
        std::vector<std::string> names;
        if (!t.ok()) return names;
        for (const table::Field& f : t.value()->fields()) names.push_back(f.name);
        return names;
    }

    static void pair(const std::vector<TableEntry>& tables, std::vector<IndexEntry>& indexes) {
        std::vector<TableFields> candidates;
        for (const TableEntry& t : tables) candidates.push_back({stem_of(t.path), t.fields});
        for (IndexEntry& e : indexes) {
            if (!e.reader) continue;
            const std::optional<std::string> stem = pair_index_with_table(
                stem_of(e.path), key_field_names(e.reader->header().key_text), candidates);
            if (!stem) continue;
            for (const TableEntry& t : tables)
                if (stem_of(t.path) == *stem) e.table = t.path;
        }
    }

    void check_table(const std::string& path, const std::vector<IndexEntry*>& indexes) {
        const std::optional<table::dbf::Header> header = check_table_size(path, report_);
        table::OpenOptions options;
        options.access = fs::Access::read_only;
        auto opened = table::Table::open(path, fs::ShareMode::shared, options);
        if (!opened.ok() || !header) {
            if (!opened.ok()) table_open_failed(path, opened.error());
            report_.finish_file(path);
            for (IndexEntry* e : indexes) {
                report_.note(e->path, "records not compared: its table cannot be read");
                check_structure_only(*e);
            }
            return;
        }
        table::Table& t = *opened.value();
        const std::uint32_t count = t.known_count();

        ScanRequest request;
        request.header = *header;
        if (t.has_memo()) {
            request.memo_path = table::memo_path_for(path);
            request.memo = read_memo_bounds(request.memo_path, report_);
            report_.finish_file(request.memo_path);
        }

        std::vector<std::unique_ptr<IndexJob>> jobs;
        const table::TableRecordSource layout(t);
        for (IndexEntry* e : indexes) jobs.push_back(prepare(*e, layout, path));

        // The engine's checker goes through each index's tree, side by side on the machine's
        // processors. An index whose items fit the budget has them placed by record on the
        // way (with the file image they point into), and the pass over the table compares
        // each record's key with its item as the record comes by: those trees are walked
        // before the first pass, the others while it reads the table. A unique index keeps
        // the plain comparison.
        std::uint64_t placed_bytes = 0;
        std::vector<std::pair<std::uint64_t, IndexJob*>> placed_trees;  // file size, job
        std::vector<table::Task> tree_tasks;
        for (const auto& job : jobs) {
            if (!job->index->reader) continue;
            std::error_code no_size;
            const std::uint64_t file_size = std::filesystem::file_size(job->index->path, no_size);
            const std::uint64_t need = (no_size ? kKeyBudget : file_size) +
                                       std::uint64_t{RecordItems::kBytesPerRecord} * (count + 1);
            if (job->compare && !job->index->reader->header().unique &&
                placed_bytes + need <= kKeyBudget) {
                placed_bytes += need;
                job->placed.emplace(job->keys.key_size, count);
                placed_trees.emplace_back(no_size ? 0 : file_size, job.get());
            } else {
                tree_tasks.push_back([job = job.get()] { check_tree(*job); });
            }
        }
        if (!placed_trees.empty()) {
            // The largest first, so that no processor is left with a large one at the end.
            std::stable_sort(placed_trees.begin(), placed_trees.end(),
                             [](const auto& a, const auto& b) { return a.first > b.first; });
            std::vector<table::Task> tasks;
            for (const auto& [size, job] : placed_trees)
                tasks.push_back([job = job] { check_tree(*job); });
            progress_.step(path + ": the indexes");
            table::run_tasks(tasks, nullptr, table::work_threads());
        }

        // Passes over the table: the first checks the fields; each gathers the keys of as
        // many indexes as the budget allows, or compares them with the items placed.
        std::vector<PassJob> planned;
        for (const auto& job : jobs)
            planned.push_back({job->keys.key_size, job->compare && !job->placed});
        bool readable = true;
        bool first_pass = true;
        for (const std::vector<std::size_t>& pass : plan_passes(planned, count, kKeyBudget)) {
            std::vector<IndexJob*> group;
            for (const std::size_t i : pass) group.push_back(jobs[i].get());
            // Once the table gave out, later passes are not made: their records are not compared.
            const bool made = readable;
            if (made) readable = run_pass(t, path, request, group, count, first_pass, tree_tasks);
            if (first_pass) {
                report_.count_table(count);
                report_.finish_file(path);
            }
            first_pass = false;
            // An index whose items differ from the records somewhere is compared the plain
            // way, which names every difference: its keys are gathered in passes of their own,
            // as many indexes a pass as the budget allows, each finished before the next pass.
            const bool pass_read = readable;
            for (IndexJob* job : group) {
                if (!job->placed) continue;
                job->placed_match = pass_read && job->placed->matched();
                job->differs = pass_read && !job->placed_match && job->compare && job->tree.ok();
                job->placed.reset();
            }
            for (std::size_t i = 0; i < group.size(); ++i) {
                IndexJob& job = *group[i];
                if (job.differs && !job.keys_asked) {
                    std::vector<IndexJob*> batch;
                    std::uint64_t bytes = 0;
                    for (std::size_t j = i; j < group.size(); ++j) {
                        if (!group[j]->differs) continue;
                        const std::uint64_t need = std::uint64_t{group[j]->keys.key_size} * count;
                        if (!batch.empty() && bytes + need > kKeyBudget) break;
                        bytes += need;
                        batch.push_back(group[j]);
                    }
                    std::vector<table::Task> none;
                    if (readable) readable = run_pass(t, path, request, batch, count, false, none);
                    for (IndexJob* b : batch) {
                        b->keys_asked = true;
                        b->keys_unread = !readable;
                    }
                }
                if ((!pass_read && (made || job.compare)) || job.keys_unread) {
                    job.compare = false;
                    report_.note(job.index->path, "records not compared: its table cannot be read");
                }
                finish(job, t, count);
            }
        }
    }

    // One pass over the table, gathering the keys of the group's compared indexes; the first
    // (it carries the tree checks) also checks every field and the memo ends. False when the
    // table could not be read to its end.
    bool run_pass(table::Table& t, const std::string& path, ScanRequest& request,
                  const std::vector<IndexJob*>& group, std::uint32_t count, bool first_pass,
                  std::vector<table::Task>& tree_tasks) {
        request.check_fields = first_pass;
        request.keys.clear();
        request.matches.clear();
        for (IndexJob* job : group) {
            if (!job->compare) continue;
            if (job->placed) {
                // A tree found damaged is not compared at all; items not each record once
                // are for the plain comparison.
                if (job->tree.ok() && job->placed->complete())
                    request.matches.push_back({job->keys.key, &*job->placed});
                continue;
            }
            job->keys.make_room(count);
            request.keys.push_back(&job->keys);
        }
        if (!first_pass && request.keys.empty() && request.matches.empty()) return true;
        RecordScan scan(t, count, request);
        std::vector<table::Task> tasks =
            first_pass ? std::move(tree_tasks) : std::vector<table::Task>();
        for (std::size_t i = 0; i < scan.slices(); ++i)
            tasks.push_back([&scan, i] { scan.run_slice(i); });
        const std::string what = path + (first_pass ? "" : " (keys)");
        table::run_tasks(
            tasks, [&] { progress_.update(what, scan.records_done(), count); },
            table::work_threads());
        const bool readable = scan.finish(report_);
        if (readable && first_pass && request.memo)
            check_memo_ends(request.memo_path, *request.memo, scan.memo_starts(), report_);
        return readable;
    }

    // The engine's checker over the index's tree; the items it meets are placed by record,
    // with the file image they point into, when the job asked for them.
    static void check_tree(IndexJob& job) {
        if (!job.placed) {
            job.tree = table::check_ntx(job.index->path);
            return;
        }
        table::NtxFileImage image;
        job.tree = table::check_ntx_visiting(
            job.index->path,
            [&job](std::string_view key, std::uint32_t recno, std::uint32_t) {
                job.placed->add(key, recno);
            },
            &image);
        job.placed->hold(std::move(image));
    }

    void table_open_failed(const std::string& path, const table::TableError& error) {
        switch (error.kind) {
            case table::Fault::corrupt:
                report_.fault(path, error.message());
                break;
            case table::Fault::in_use:
                report_.not_checked(path, "held exclusively (a maintenance run?)");
                break;
            case table::Fault::not_found:
                // The table is there (it was listed); a file it names may not be.
                if (error.file != path) {
                    report_.fault(error.file, error.file + ": the memo file is missing (" + path +
                                                  " says it has one)");
                } else {
                    report_.not_checked(path, "gone while being checked");
                }
                break;
            default:
                report_.not_checked(path, error.message());
                break;
        }
    }

    std::unique_ptr<IndexJob> prepare(IndexEntry& e, const table::TableRecordSource& layout,
                                      const std::string& table_path) {
        auto job = std::make_unique<IndexJob>();
        job->index = &e;
        if (!e.reader) return job;
        const table::NtxHeader& h = e.reader->header();
        job->key.emplace(table::KeyExpr::compile(h.key_text, layout));
        if (!job->key->ok()) {
            const std::string why = "its key " + quoted_bytes(h.key_text) +
                                    " cannot be evaluated on " + table_path + " (" +
                                    job->key->error().message() + "): records not compared";
            // A field its own table lacks: the index belongs to another layout of the table
            // and no longer finds the records it should. Other areas' fields are beyond a
            // check of one table.
            if (job->key->error().what.starts_with("unknown field")) {
                report_.fault(e.path, e.path + ": " + why);
            } else {
                report_.note(e.path, why);
            }
            return job;
        }
        const table::KeyExpr& key = job->key->value();
        if (key.key_size() != h.key_size) {
            report_.fault(
                e.path,
                at_offset(e.path, table::ntx_header::kKeySize,
                          "key size " + std::to_string(h.key_size) + ", but its key gives " +
                              std::to_string(key.key_size()) + " bytes on " + table_path));
            return job;
        }
        table::Result<std::uint16_t> version = e.reader->version_now();
        if (!version.ok()) {
            report_.note(e.path, version.error().message() + ": records not compared");
            return job;
        }
        job->version_before = version.value();
        job->keys.key = &key;
        job->keys.key_size = static_cast<std::size_t>(h.key_size);
        job->compare = true;
        return job;
    }

    // What the engine's checker found in the file; true when the tree is sound.
    bool report_tree(const std::string& path, const table::NtxCheckReport& r) {
        const bool locked = r.tree_pages == 0 && r.faults.size() == 1 &&
                            r.faults[0].find("locked by another station") != std::string::npos;
        if (locked) {
            report_.not_checked(path, "the index stayed locked by a station");
            return false;
        }
        for (const std::string& f : r.faults) report_.fault(path, f);
        for (const std::string& n : r.notes) {
            const std::string prefix = path + ": ";
            report_.note(path,
                         n.compare(0, prefix.size(), prefix) == 0 ? n.substr(prefix.size()) : n);
        }
        return r.ok();
    }

    void check_structure_only(IndexEntry& e) {
        report_.count_index();
        if (e.open_error && e.open_error->kind != table::Fault::corrupt) {
            report_.not_checked(e.path, e.open_error->kind == table::Fault::in_use
                                            ? "held exclusively (a maintenance run?)"
                                            : e.open_error->message());
        } else {
            progress_.step(e.path + ": the tree");
            report_tree(e.path, table::check_ntx(e.path));
        }
        report_.finish_file(e.path);
    }

    void finish(IndexJob& job, table::Table& t, std::uint32_t count) {
        IndexEntry& e = *job.index;
        if (!e.reader) {
            check_structure_only(e);
            return;
        }
        report_.count_index();
        const bool sound = report_tree(e.path, job.tree);
        if (!sound && job.compare) {
            report_.note(e.path, "records not compared: the tree is damaged (rebuild the index)");
        }
        if (sound && job.compare) compare(job, t, count);
        job.keys.release();
        job.placed.reset();
        report_.finish_file(e.path);
    }

    // The index against the keys the table pass gathered. What looks wrong is looked at a
    // second time a moment later, with those records read again: a station between writing
    // a record and changing its key shows the same picture for a moment, and only what
    // both looks find is damage.
    void compare(IndexJob& job, table::Table& t, std::uint32_t count) {
        IndexEntry& e = *job.index;
        progress_.step(e.path + ": the records");
        if (job.placed_match) {
            // Nothing to report unless the index changed meanwhile (then only the note).
            changed(job, IndexComparison{});
            return;
        }
        IndexComparison first =
            compare_index(*e.reader, job.keys, count, t.path(), CheckReport::kLinesPerFile);
        if (changed(job, first)) return;
        if (first.faults == 0 || first.involved.size() == kMaxInvolved) {
            report(e.path, first);
            return;
        }
        std::this_thread::sleep_for(kSecondLookAfter);
        table::Result<std::uint16_t> version = e.reader->version_now();
        if (!version.ok()) {
            report_.not_checked(e.path, version.error().message());
            return;
        }
        job.version_before = version.value();
        const table::TableRecordSource source(t);
        for (std::uint32_t r : first.involved) {
            if (r == 0 || r > count) continue;
            if (table::Status s = t.go_to(r); !s || t.at_end()) continue;
            gather_key(job.keys, t, source);
        }
        const std::unordered_set<std::uint32_t> only(first.involved.begin(), first.involved.end());
        IndexComparison second =
            compare_index(*e.reader, job.keys, count, t.path(), CheckReport::kLinesPerFile, &only);
        if (!changed(job, second)) report(e.path, second);
    }

    // True (with a note) when the index changed since job.version_before, or could not be
    // walked to the end.
    bool changed(const IndexJob& job, const IndexComparison& c) {
        const std::string& path = job.index->path;
        table::Result<std::uint16_t> after = job.index->reader->version_now();
        if (!after.ok() || after.value() != job.version_before) {
            report_.note(path,
                         "changed by a station while being checked: records not compared "
                         "(check again)");
            return true;
        }
        if (c.walk_error) {
            report_.fault(path, c.walk_error->message());
            return true;
        }
        return false;
    }

    void report(const std::string& path, IndexComparison& c) {
        for (std::string& line : c.lines) report_.fault(path, line);
        if (c.faults > c.lines.size()) report_.more_faults(path, c.faults - c.lines.size());
    }

    CheckReport& report_;
    Progress& progress_;
};

}  // namespace

void check_folder(const FolderFiles& files, const std::set<std::string>* only, CheckReport& report,
                  Progress& progress) {
    FolderCheck(report, progress).run(files, only);
}

}  // namespace vq5::dbf_tool
