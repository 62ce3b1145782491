// The work area's indexes: opening, building and choosing them, moves in index order and
// seeks.
#include "platform/table/work_areas.h"

namespace vq5::table {

namespace {

Status first_error(Status a, const Status& b) {
    return a.ok() ? b : a;
}

}  // namespace

NtxOpenOptions Area::index_options() const {
    NtxOpenOptions options;
    options.exclusive = table_->exclusive();
    options.read_only = table_->read_only();
    return options;
}

Status Area::open_index(const std::string& path) {
    table();
    const bool first = orders_.empty();
    if (Status s = orders_.open(path, *table_, *record_, index_options()); !s) return s;
    if (!first) return {};
    orders_.choose(1);
    return go_top();
}

void Area::clear_indexes() {
    orders_.clear();
}

Status Area::create_index(const std::string& path, std::string_view key_text, bool unique) {
    table();
    KeyExprResult key = KeyExpr::compile(key_text, *record_);
    if (!key.ok()) return make_fault(Fault::bad_request, path, key.error().message());
    orders_.clear();
    Status built = build_indexes(*table_, *record_, {IndexBuild{path, &key.value(), unique}});
    if (built) built = orders_.open(path, *table_, *record_, index_options());
    if (built) orders_.choose(1);
    return first_error(built, go_top());
}

Status Area::create_indexes(const std::vector<NewIndex>& files, const BuildProgress& progress) {
    table();
    std::vector<KeyExpr> keys;
    keys.reserve(files.size());
    for (const NewIndex& f : files) {
        KeyExprResult key = KeyExpr::compile(f.key_text, *record_);
        if (!key.ok()) return make_fault(Fault::bad_request, f.path, key.error().message());
        keys.push_back(std::move(key.value()));
    }
    orders_.clear();
    std::vector<IndexBuild> builds;
    for (std::size_t i = 0; i < files.size(); ++i)
        builds.push_back(IndexBuild{files[i].path, &keys[i], files[i].unique});
    return first_error(build_indexes(*table_, *record_, builds, progress), go_top());
}

Status Area::reindex() {
    Table& t = table();
    struct Build {
        std::string path;
        KeyExpr key;
        bool unique;
    };
    std::vector<Build> kept;
    for (int i = 1; i <= orders_.size(); ++i) {
        const AreaIndex& ix = orders_.at(i);
        kept.push_back(Build{ix.file.path(), ix.key, ix.file.unique()});
    }
    const int order = orders_.order();
    orders_.clear();  // our own open would keep the files from being written anew
    std::vector<IndexBuild> builds;
    for (const Build& b : kept) builds.push_back(IndexBuild{b.path, &b.key, b.unique});
    Status result = build_indexes(t, *record_, builds);
    for (const Build& b : kept) {
        result = first_error(result, orders_.open(b.path, *table_, *record_, index_options()));
    }
    orders_.choose(std::min(order, orders_.size()));
    return first_error(result, go_top());
}

Status Area::set_order(int position) {
    table();
    if (!orders_.choose(position)) {
        return refusal("no index number " + std::to_string(position) + " is open (" +
                       std::to_string(orders_.size()) + " are)");
    }
    return {};
}

std::string Area::index_key(int position) const {
    if (position < 1 || position > orders_.size()) return {};
    return orders_.at(position).file.key_text();
}

std::string Area::index_path(int position) const {
    if (position < 1 || position > orders_.size()) return {};
    return orders_.at(position).file.path();
}

// --- Moves in index order ---

// Puts the cursor on the current record's item (at the end of the table: before nothing,
// so that a step back goes to the last item).
Status Area::place_cursor(AreaIndex& ix) {
    Table& t = *table_;
    ix.on_record = false;
    ix.placed_for.reset();
    if (t.at_end()) {
        ix.cursor = NtxCursor();
        ix.placed_for = 0;
        return {};
    }
    if (Status s = ix.file.seek_item(ix.key_of(*record_), t.recno(), ix.cursor); !s) return s;
    ix.placed_for = t.recno();
    ix.on_record = ix.cursor.found();
    return {};
}

// The cursor stands for the current record unless the record was left (a go_to, a move
// made on the table itself) or its key changed since it was put there.
Status Area::ensure_placed(AreaIndex& ix) {
    const Table& t = *table_;
    const std::uint32_t here = t.at_end() ? 0 : t.recno();
    if (ix.placed_for == here) return {};
    return place_cursor(ix);
}

Status Area::land_on_end(AreaIndex* ix) {
    Status s = table_->go_to(0);
    if (ix != nullptr) {
        ix->cursor = NtxCursor();
        ix->placed_for = 0;
        ix->on_record = false;
    }
    return s;
}

// From the cursor's item on to the first visible record, or the end. An item naming a
// record past the table's end (an index ahead of the table) counts as hidden.
Status Area::index_forward(AreaIndex& ix) {
    Table& t = *table_;
    ix.placed_for.reset();
    while (ix.cursor.on_item()) {
        if (Status s = t.go_to(ix.cursor.recno(), Fetch::fresh); !s) return s;
        if (!t.at_end() && visible()) {
            ix.placed_for = t.recno();
            ix.on_record = true;
            return {};
        }
        if (Status s = ix.file.next(ix.cursor); !s) return s;
    }
    return land_on_end(&ix);
}

// From the cursor's item back to the last visible record; `none` when there is none there.
Status Area::index_backward(AreaIndex& ix, bool& none) {
    Table& t = *table_;
    ix.placed_for.reset();
    none = false;
    for (;;) {
        if (!ix.cursor.on_item() || ix.cursor.bof()) {
            none = true;
            return {};
        }
        if (Status s = t.go_to(ix.cursor.recno(), Fetch::fresh); !s) return s;
        if (!t.at_end() && visible()) {
            ix.placed_for = t.recno();
            ix.on_record = true;
            return {};
        }
        if (Status s = ix.file.prev(ix.cursor); !s) return s;
    }
}

Status Area::index_top(AreaIndex& ix) {
    ix.placed_for.reset();
    if (Status s = ix.file.first(ix.cursor); !s) return s;
    return index_forward(ix);
}

Status Area::index_bottom(AreaIndex& ix) {
    ix.placed_for.reset();
    if (Status s = ix.file.last(ix.cursor); !s) return s;
    bool none = false;
    if (Status s = index_backward(ix, none); !s) return s;
    return none ? land_on_end(&ix) : Status();
}

Status Area::index_step_forward(AreaIndex& ix) {
    if (Status s = ensure_placed(ix); !s) return s;
    // Off the record's own item; a record the index lacks has the cursor on what follows.
    if (ix.on_record) {
        if (Status s = ix.file.next(ix.cursor); !s) return s;
    }
    return index_forward(ix);
}

Status Area::index_step_back(AreaIndex& ix) {
    if (Status s = ensure_placed(ix); !s) return s;
    if (Status s = ix.file.prev(ix.cursor); !s) return s;
    bool none = false;
    if (Status s = index_backward(ix, none); !s) return s;
    if (!none) return {};
    Status s = index_top(ix);
    bof_ = true;
    return s;
}

Status Area::seek(const vq5::Value& value) {
    Table& t = table();
    found_ = false;
    bof_ = false;
    AreaIndex* ix = orders_.controlling();
    if (ix == nullptr) return refusal("seek without a controlling index");
    const std::string sought = ix->sought_key(value);
    ix->placed_for.reset();
    Status s = ix->file.seek(sought, ix->cursor);
    // Hidden records with the key are passed over; the next visible one must still have it.
    while (s && ix->cursor.on_item() && ix->cursor.key().starts_with(sought)) {
        s = t.go_to(ix->cursor.recno(), Fetch::fresh);
        if (s && !t.at_end() && visible()) {
            ix->placed_for = t.recno();
            ix->on_record = true;
            found_ = true;
            return moved({});
        }
        if (s) s = ix->file.next(ix->cursor);
    }
    if (!s) return s;
    return moved(land_on_end(ix));
}

}  // namespace vq5::table
