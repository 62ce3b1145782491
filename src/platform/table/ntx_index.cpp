/*
 * Keeps an ordered index of (key, record number) items in a B-tree of pages loaded through
 * NtxPager, and lets cursors walk it. Each walk runs inside a read operation set up by Impl::read,
 * and each change inside a write operation set up by Impl::write; both first let Impl::start
 * follow up a change a dead station left undone, by rebuilding that record's item from the table
 * view. A position is a path of (page, slot) steps from the root. On an interior page the slot is
 * both the child that was descended and the item that follows that child. Cursors keep their path
 * together with the pager generation, so a later step reuses the path while the file is unchanged
 * and otherwise finds its item again by key and record number.
 */
#include "platform/table/ntx_index.h"

#include <cstring>

#include "platform/table/ntx_pager.h"

namespace vq5::table {

namespace {

using Path = std::vector<NtxCursorStep>;
using Mode = NtxPager::Mode;

// A valid tree of 64 levels would hold more keys than any file can; deeper means a loop.
constexpr std::size_t kMaxDepth = 64;

// Compares the first n bytes as unsigned bytes, so both views must hold at least n bytes. Callers
// pass the length of a prefix or search key no longer than the stored keys.
int compare_keys(std::string_view a, std::string_view b, std::size_t n) {
    return std::memcmp(a.data(), b.data(), n);
}

// First slot whose key, cut to the length of `prefix`, is not below it.
int lower_prefix(const NtxPage& p, std::string_view prefix) {
    // Binary search over [0, count). For example, keys "AB", "AC", "BA" with prefix "B" end at
    // slot 2. An empty page, or a prefix above every key, gives count, the slot past the end.
    int lo = 0, hi = p.count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compare_keys(p.key(mid), prefix, prefix.size()) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

// (key, recno) order of items: keys as unsigned bytes, equal keys by record number.
int compare_item(const NtxPage& p, int i, std::string_view key, std::uint32_t recno) {
    // The key bytes decide first; the record number only orders items whose keys are equal over
    // the whole search key.
    if (int c = compare_keys(p.key(i), key, key.size()); c != 0) return c;
    const std::uint32_t r = p.recno[static_cast<std::size_t>(i)];
    // A three-way compare, not a subtraction, which could wrap for large unsigned record numbers.
    return r < recno ? -1 : (r > recno ? 1 : 0);
}

// The same search as lower_prefix, but on whole items: for (K,3), (K,7), (L,1) and target (K,5) it
// returns 1. On an interior page that slot is both the child whose range holds the target and,
// when equal, the item itself.
int lower_item(const NtxPage& p, std::string_view key, std::uint32_t recno) {
    int lo = 0, hi = p.count();
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        if (compare_item(p, mid, key, recno) < 0) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return lo;
}

}  // namespace

// Holds the pager and table view behind NtxIndex and does all tree work. The walking and _locked
// methods are called only inside an NtxPager::Operation that read, write, hold or start sets up.
struct NtxIndex::Impl {
    // Owns the file's header and pages; every page pointer used below comes from it.
    std::unique_ptr<NtxPager> pager;
    // Table callbacks used only by reconcile; without key_of, an undone change is not followed up.
    NtxTableView view;
    // The path a seek builds, kept with its room: a task that seeks once per record makes no
    // new one each time (settle swaps it with the cursor's old path).
    Path seek_path;

    int key_size() const { return pager->header().key_size; }

    // Builds the corrupt-file error through the pager, naming the page offset where the damage
    // showed.
    TableError damaged(std::uint32_t offset, std::string what) {
        return pager->fault(Fault::corrupt, offset, std::move(what));
    }

    Result<NtxPage*> get(std::uint32_t offset) { return pager->page(offset); }

    // ---- walking ------------------------------------------------------------------------

    // From a leaf slot past its last item: up to the first ancestor item to the right.
    Result<bool> climb_next(Path& path) {
        // The leaf step is dropped. An ancestor's idx already names the item right of the child
        // just left, so finding idx < count stands the path on that item with no increment. It
        // returns false with an empty path when the walk has passed the last item.
        path.pop_back();
        while (!path.empty()) {
            auto p = get(path.back().page);
            if (!p) return p.error();
            if (path.back().idx < p.value()->count()) return true;
            path.pop_back();
        }
        return false;
    }

    // Going up, idx names the child just left, and the item before that child is idx - 1. So a
    // slot above 0 is decremented and becomes the current item. Climbing through slot 0 at every
    // level ends with an empty path and false.
    Result<bool> climb_prev(Path& path) {
        path.pop_back();
        while (!path.empty()) {
            if (path.back().idx > 0) {
                --path.back().idx;
                return true;
            }
            path.pop_back();
        }
        return false;
    }

    Status check_depth(const Path& path, std::uint32_t offset) {
        // Checked before each page is pushed, so no path grows past 64 steps even when pages point
        // back at each other.
        if (path.size() >= kMaxDepth)
            return damaged(offset, "tree deeper than possible (a page loop)");
        return {};
    }

    // Down the left-most (or right-most) edge of a subtree to its first (last) item.
    Result<bool> descend_edge(Path& path, std::uint32_t offset, bool to_last) {
        // Appends to the given path. It can extend a path already standing on an ancestor
        // (step_next, step_prev, remove_locked) or start an empty one (edge). It returns false
        // only for an empty root leaf.
        for (;;) {
            if (Status s = check_depth(path, offset); !s) return s.error();
            auto p = get(offset);
            if (!p) return p.error();
            const NtxPage& page = *p.value();
            const int n = page.count();
            if (page.leaf()) {
                if (n == 0) {
                    if (path.empty()) return false;  // the root of an empty index
                    return damaged(offset, "empty page below the root");
                }
                path.push_back({offset, to_last ? n - 1 : 0});
                return true;
            }
            // Interior pages record the child taken. Slot n on the right edge makes a later
            // climb_prev land on item n - 1; slot 0 on the left edge makes climb_next land on item
            // 0.
            const int c = to_last ? n : 0;
            path.push_back({offset, c});
            offset = page.child[static_cast<std::size_t>(c)];
        }
    }

    // Down from the root choosing at each page the slot `slot_of` gives (first item not
    // below the target); ends on that item or, when every item is below, past the end.
    template <class SlotOf>
    Result<bool> locate(Path& path, SlotOf slot_of) {
        // Every search starts again at the root; the caller's earlier steps are discarded.
        path.clear();
        std::uint32_t offset = pager->header().root;
        for (;;) {
            if (Status s = check_depth(path, offset); !s) return s.error();
            auto p = get(offset);
            if (!p) return p.error();
            const NtxPage& page = *p.value();
            // Descending child i looks in its subtree for a smaller item that is still not below
            // the target. If none is found, the walk comes back up to item i.
            const int i = slot_of(page);
            path.push_back({offset, i});
            if (page.leaf()) {
                // An empty leaf is allowed only as the root, that is, an empty index. There i = 0
                // = count, so the search returns false.
                if (page.count() == 0 && path.size() > 1) {
                    return damaged(offset, "empty page below the root");
                }
                if (i < page.count()) return true;
                // A leaf slot past the end means the target falls after this leaf's items. The
                // answer is then the nearest ancestor item to the right, or none.
                return climb_next(path);
            }
            offset = page.child[static_cast<std::size_t>(i)];
        }
    }

    Result<bool> locate_prefix(Path& path, std::string_view prefix) {
        // Stands on the first item whose key starts with the prefix or is above it; callers check
        // which of the two it is.
        return locate(path, [&](const NtxPage& p) { return lower_prefix(p, prefix); });
    }

    Result<bool> locate_item(Path& path, std::string_view key, std::uint32_t recno) {
        // Stands on the item equal to (key, recno) when present, otherwise on the next one in item
        // order.
        return locate(path, [&](const NtxPage& p) { return lower_item(p, key, recno); });
    }

    Result<bool> step_next(Path& path) {
        auto p = get(path.back().page);
        if (!p) return p.error();
        const NtxPage& page = *p.value();
        const int i = path.back().idx;
        // From interior item i, the next item is the first of child i + 1. idx moves to i + 1
        // before descending, so it still names the child taken.
        if (!page.leaf()) {
            path.back().idx = i + 1;
            return descend_edge(path, page.child[static_cast<std::size_t>(i) + 1], false);
        }
        if (i + 1 < page.count()) {
            ++path.back().idx;
            return true;
        }
        return climb_next(path);
    }

    Result<bool> step_prev(Path& path) {
        auto p = get(path.back().page);
        if (!p) return p.error();
        const NtxPage& page = *p.value();
        const int i = path.back().idx;
        // From interior item i, the previous item is the last of child i. idx stays i, which is
        // right for the child taken; a later climb_prev then steps it to item i - 1.
        if (!page.leaf()) return descend_edge(path, page.child[static_cast<std::size_t>(i)], true);
        if (i > 0) {
            --path.back().idx;
            return true;
        }
        return climb_prev(path);
    }

    // The item the last step of the path stands on.
    Result<std::pair<std::string_view, std::uint32_t>> item_at(const Path& path) {
        // Reads the step's page again and returns the key and record number at its idx. Callers
        // use it only where the path stands on an item.
        auto p = get(path.back().page);
        if (!p) return p.error();
        const int i = path.back().idx;
        return std::pair<std::string_view, std::uint32_t>(
            p.value()->key(i), p.value()->recno[static_cast<std::size_t>(i)]);
    }

    // ---- cursors ------------------------------------------------------------------------

    Status settle(NtxCursor& c, Path& path, bool on_item) {
        // Records that this Impl placed the cursor, at the pager's current generation; recover
        // checks both before trusting the stored path.
        c.owner_ = this;
        c.generation_ = pager->generation();
        // Past the end, or on an empty index, the cursor holds state end and no path.
        if (!on_item) {
            c.state_ = NtxCursor::State::end;
            c.path_.clear();
            return {};
        }
        auto item = item_at(path);
        if (!item) return item.error();
        c.state_ = NtxCursor::State::item;
        c.key_.assign(item.value().first);
        c.recno_ = item.value().second;
        // A swap, not a copy: the cursor takes the new steps, and the caller's vector receives the
        // cursor's old one, whose capacity seek_path reuses.
        c.path_.swap(path);
        return {};
    }

    // The path of the cursor's item as the file is now: its own path while nothing changed,
    // otherwise found again by key and record number. `exact` tells whether the path stands
    // on the cursor's item (false: it was removed, the path is on the next one or at the end).
    Result<bool> recover(const NtxCursor& c, Path& path, bool& exact) {
        // The stored path is trusted only if this same Impl set it and the pager generation has
        // not moved since. Any other case goes through a fresh search.
        if (c.owner_ == this && c.generation_ == pager->generation()) {
            path = c.path_;
            exact = true;
            return true;
        }
        // A fresh search lands on the item itself or, if the item was removed, on the item that
        // followed it in (key, recno) order.
        auto on = locate_item(path, c.key_, c.recno_);
        if (!on) return on;
        exact = false;
        if (on.value()) {
            auto item = item_at(path);
            if (!item) return item.error();
            exact = item.value().first == c.key_ && item.value().second == c.recno_;
        }
        return on;
    }

    Status edge(NtxCursor& c, bool to_last) {
        Path path;
        auto on = descend_edge(path, pager->header().root, to_last);
        if (!on) return on.error();
        // An empty index sets bof_ and leaves the cursor in state end.
        c.bof_ = !on.value();
        c.found_ = false;
        return settle(c, path, on.value());
    }

    Status move(NtxCursor& c, bool forward) {
        // A cursor of another index (another key size) starts afresh here.
        if (c.state_ == NtxCursor::State::item &&
            c.key_.size() != static_cast<std::size_t>(key_size())) {
            c.state_ = NtxCursor::State::unset;
        }
        // A cursor with no position starts from the far side: next goes to the first item, prev to
        // the last.
        if (c.state_ == NtxCursor::State::unset) return edge(c, !forward);
        // Past the end, next does nothing, and prev steps back onto the last item.
        if (c.state_ == NtxCursor::State::end) {
            if (forward) return {};
            return edge(c, true);
        }
        c.found_ = false;
        Path path;
        bool exact = false;
        auto on = recover(c, path, exact);
        if (!on) return on.error();
        if (forward) {
            // If the item was removed, the recovered path already stands on its successor, so it
            // is not stepped again. For example, when (K,5) is gone and the path is on (K,7), next
            // settles on (K,7).
            if (on.value() && exact) on = step_next(path);
            if (!on) return on.error();
            c.bof_ = false;
            return settle(c, path, on.value());
        }
        if (!on.value()) return edge(c, true);  // the item and all after it are gone
        // Kept because step_prev empties the path when it climbs past the first item.
        Path saved = path;
        auto back = step_prev(path);
        if (!back) return back.error();
        if (back.value()) {
            c.bof_ = false;
            return settle(c, path, true);
        }
        c.bof_ = true;  // nothing before: stay on the first item
        return settle(c, saved, true);
    }

    // ---- changes ------------------------------------------------------------------------

    Result<bool> insert_locked(std::string_view key, std::uint32_t recno) {
        Path path;
        // In a unique index any item with the same full key is a duplicate, whatever its record
        // number. locate_prefix with the whole key finds the first such item.
        if (pager->header().unique) {
            auto on = locate_prefix(path, key);
            if (!on) return on;
            if (on.value()) {
                auto item = item_at(path);
                if (!item) return item.error();
                // false reports the duplicate as a result, not as an error, and nothing is added.
                if (item.value().first == key) return false;
            }
        }
        // Down to the leaf where the item belongs; an equal item met on the way is there.
        path.clear();
        std::uint32_t offset = pager->header().root;
        NtxPage* page = nullptr;
        for (;;) {
            if (Status s = check_depth(path, offset); !s) return s.error();
            auto p = get(offset);
            if (!p) return p.error();
            page = p.value();
            // An interior item equal to (key, recno) means the same item is already stored, so
            // nothing is added.
            const int i = lower_item(*page, key, recno);
            if (i < page->count() && compare_item(*page, i, key, recno) == 0) return false;
            path.push_back({offset, i});
            if (page->leaf()) break;
            offset = page->child[static_cast<std::size_t>(i)];
        }
        // The leaf takes the item at the searched slot, which keeps (key, recno) order, with 0
        // passed as its child offset.
        page->insert_item(path.back().idx, key, recno, 0);
        pager->touch(*page);
        // The path still holds every page from the root to that leaf with the slots taken, which
        // split_up needs to find each parent.
        if (Status s = split_up(path); !s) return s.error();
        return true;
    }

    // Pages of the path that overflowed give their middle item to the parent.
    Status split_up(const Path& path) {
        // Walks the path from the leaf upward and stops at the first page that fits max_items,
        // since only the page that just gained an item can overflow.
        const int m = pager->header().max_items;
        const int k = key_size();
        for (std::size_t level = path.size(); level-- > 0;) {
            auto p = get(path[level].page);
            if (!p) return p.error();
            NtxPage* left = p.value();
            if (left->count() <= m) return {};
            auto r = pager->new_page();
            if (!r) return r.error();
            NtxPage* right = r.value();
            // With m = 4, an overflowing page has 5 items and 6 children. The left keeps items 0-1
            // and children 0-2, item 2 goes up, and the right takes items 3-4 and children 3-5.
            const int mid = m / 2;  // left keeps m/2, right m - m/2: both at least half full
            const auto cut = static_cast<std::size_t>(mid) + 1;
            // keys is a flat byte string of k bytes per item, so item cut starts at byte cut * k.
            right->keys.assign(left->keys, cut * k, std::string::npos);
            right->recno.assign(left->recno.begin() + static_cast<std::ptrdiff_t>(cut),
                                left->recno.end());
            right->child.assign(left->child.begin() + static_cast<std::ptrdiff_t>(cut),
                                left->child.end());
            // Copied before the left page is cut, because key(mid) reads bytes that the resize
            // below removes.
            const std::string sep_key(left->key(mid));
            const std::uint32_t sep_recno = left->recno[static_cast<std::size_t>(mid)];
            left->keys.resize(static_cast<std::size_t>(mid) * k);
            left->recno.resize(static_cast<std::size_t>(mid));
            left->child.resize(cut);
            pager->touch(*left);
            // Splitting the root grows the tree by one level: a new root with one item and the two
            // halves as its children.
            if (level == 0) {
                auto nr = pager->new_page();
                if (!nr) return nr.error();
                NtxPage* root = nr.value();
                root->child = {left->offset};
                root->append_item(sep_key, sep_recno, right->offset);
                pager->set_root(root->offset);
                return {};
            }
            auto pp = get(path[level - 1].page);
            if (!pp) return pp.error();
            NtxPage* parent = pp.value();
            const int j = path[level - 1].idx;
            // The separator goes in at slot j, the slot of the child that split. The store below
            // makes the right half the child after the separator, with the left half before it.
            // The parent now has one more item and is checked on the next pass.
            parent->insert_item(j, sep_key, sep_recno, left->offset);
            parent->child[static_cast<std::size_t>(j) + 1] = right->offset;
            pager->touch(*parent);
        }
        return {};
    }

    Result<bool> remove_locked(std::string_view key, std::uint32_t recno) {
        Path path;
        auto on = locate_item(path, key, recno);
        if (!on) return on;
        bool exact = false;
        if (on.value()) {
            auto item = item_at(path);
            if (!item) return item.error();
            exact = item.value().first == key && item.value().second == recno;
        }
        if (!exact) {
            // Equal keys another writer did not keep in record-number order.
            on = locate_prefix(path, key);
            while (on && on.value()) {
                auto item = item_at(path);
                if (!item) return item.error();
                if (item.value().first != key) break;
                if (item.value().second == recno) {
                    exact = true;
                    break;
                }
                // Scans equal keys one by one, possibly across pages, until the record number
                // matches or the key changes.
                on = step_next(path);
            }
            if (!on) return on;
            // No item for this key and record: the index is left as it was and false is returned.
            if (!exact) return false;
        }

        auto p = get(path.back().page);
        if (!p) return p.error();
        NtxPage* page = p.value();
        const int i = path.back().idx;
        if (page->leaf()) {
            page->erase_item(i, true);
            pager->touch(*page);
        } else {
            // An interior item takes the greatest item of its left subtree in its place.
            auto down = descend_edge(path, page->child[static_cast<std::size_t>(i)], true);
            if (!down) return down;
            // Finding no items below an interior item means the subtree is damaged.
            if (!down.value()) return damaged(page->offset, "empty subtree");
            auto lp = get(path.back().page);
            if (!lp) return lp.error();
            NtxPage* leaf = lp.value();
            if (!leaf->leaf()) return damaged(leaf->offset, "interior page where a leaf belongs");
            // The leaf cannot be empty here, because descend_edge reports an empty leaf below the
            // root as damage.
            const int last = leaf->count() - 1;
            // The predecessor is above everything left of it and below the right subtree, so
            // putting it in the interior slot keeps the order.
            page->set_item(i, leaf->key(last), leaf->recno[static_cast<std::size_t>(last)]);
            leaf->erase_item(last, true);
            pager->touch(*page);
            pager->touch(*leaf);
        }
        // In both cases the path now ends at the leaf that lost an item, so rebalance starts
        // there.
        if (Status s = rebalance(path); !s) return s.error();
        return true;
    }

    // Pages of the path left below half full borrow from a sibling or merge with one.
    Status rebalance(const Path& path) {
        // Only the page that lost an item and its ancestors can fall below half. The walk stops at
        // the first page that has at least half_page items.
        const int half = pager->header().half_page;
        // Level 0 is the root, which may hold fewer items; it is handled after the loop.
        for (std::size_t level = path.size() - 1; level > 0; --level) {
            auto pp = get(path[level].page);
            if (!pp) return pp.error();
            NtxPage* page = pp.value();
            if (page->count() >= half) return {};
            auto qp = get(path[level - 1].page);
            if (!qp) return qp.error();
            NtxPage* parent = qp.value();
            const int j = path[level - 1].idx;
            NtxPage* left = nullptr;
            NtxPage* right = nullptr;
            if (j > 0) {
                auto lp = get(parent->child[static_cast<std::size_t>(j) - 1]);
                if (!lp) return lp.error();
                left = lp.value();
                if (left->leaf() != page->leaf())
                    return damaged(left->offset, "sibling pages at different depths");
                // The page borrows only when the left sibling has more than half, so the left
                // stays at least half full. The parent's separator moves down to the front of this
                // page with the left's last child, and the left's last item moves up in its place.
                if (left->count() > half) {
                    const int last = left->count() - 1;
                    page->insert_item(0, parent->key(j - 1),
                                      parent->recno[static_cast<std::size_t>(j) - 1],
                                      left->child.back());
                    parent->set_item(j - 1, left->key(last),
                                     left->recno[static_cast<std::size_t>(last)]);
                    left->erase_item(last, true);
                    touch_all(page, parent, left);
                    return {};
                }
            }
            if (j < parent->count()) {
                auto rp = get(parent->child[static_cast<std::size_t>(j) + 1]);
                if (!rp) return rp.error();
                right = rp.value();
                if (right->leaf() != page->leaf())
                    return damaged(right->offset, "sibling pages at different depths");
                // The mirror case: the parent's separator is appended here with the right's first
                // child, and the right's first item replaces it in the parent.
                if (right->count() > half) {
                    page->append_item(parent->key(j), parent->recno[static_cast<std::size_t>(j)],
                                      right->child[0]);
                    parent->set_item(j, right->key(0), right->recno[0]);
                    // Erased with false, unlike the other erases, because the right page's first
                    // child has already moved to this page.
                    right->erase_item(0, false);
                    touch_all(page, parent, right);
                    return {};
                }
            }
            // Neither sibling can lend, so two pages merge. The page merges into its left sibling,
            // or the right sibling merges into it, and the emptied page is freed. The parent has
            // lost an item and is checked on the next level.
            if (left != nullptr) {
                merge(*left, *parent, j - 1, *page);
                pager->free_page(page->offset);
                touch_all(left, parent, nullptr);
            } else if (right != nullptr) {
                merge(*page, *parent, j, *right);
                pager->free_page(right->offset);
                touch_all(page, parent, nullptr);
            } else {
                return damaged(parent->offset, "interior page with a single child");
            }
        }
        auto rp = get(pager->header().root);
        if (!rp) return rp.error();
        // A root left with no items and one child is replaced by that child, shrinking the tree by
        // one level.
        if (rp.value()->count() == 0 && !rp.value()->leaf()) {
            const std::uint32_t old_root = rp.value()->offset;
            pager->set_root(rp.value()->child[0]);
            pager->free_page(old_root);
        }
        return {};
    }

    // a + the parent's item s + b into a; the parent loses item s and its child b.
    void merge(NtxPage& a, NtxPage& parent, int s, const NtxPage& b) {
        // The separator comes down between the two pages' items, taking b's first child, and each
        // item of b brings the child to its right. For example, a with 1 item and b with 1 item
        // give a 3 items and 4 children.
        a.append_item(parent.key(s), parent.recno[static_cast<std::size_t>(s)], b.child[0]);
        for (int t = 0; t < b.count(); ++t) {
            a.append_item(b.key(t), b.recno[static_cast<std::size_t>(t)],
                          b.child[static_cast<std::size_t>(t) + 1]);
        }
        parent.erase_item(s, true);
    }

    // Null entries are skipped so a merge can pass just two pages.
    void touch_all(NtxPage* a, NtxPage* b, NtxPage* c) {
        for (NtxPage* p : {a, b, c}) {
            if (p != nullptr) pager->touch(*p);
        }
    }

    // ---- after a dead station's change was undone -----------------------------------------

    // The record the undone change was about gets the item its table record calls for: an
    // appended record (and any other record appended since the change began) under the key
    // it holds, a changed record under the key the table holds, which is the old one when
    // the record was never written.
    Status reconcile(const NtxJournalRecord& r) {
        if (!view.key_of) return {};
        // A record for which key_of gives no key gets no item. insert_locked returning false for
        // an item already there counts as success.
        auto item_for = [&](std::uint32_t recno) -> Status {
            Result<std::optional<std::string>> key = view.key_of(recno);
            if (!key.ok()) return key.error();
            if (!key.value()) return {};
            Result<bool> added = insert_locked(*key.value(), recno);
            return added.ok() ? Status() : Status(added.error());
        };
        if (r.kind == NtxJournalKind::append) {
            Result<std::uint32_t> count = view.record_count();
            if (!count.ok()) return count.error();
            // Covers the records numbered after the count journaled when the change began, up to
            // the table's count now. For example, table_count 10 and a count of 12 give items for
            // records 11 and 12.
            for (std::uint32_t n = r.table_count + 1; n <= count.value(); ++n) {
                if (Status s = item_for(n); !s) return s;
            }
            return {};
        }
        // Record number 0 names no record, so nothing is done.
        if (r.recno == 0) return {};
        if (r.kind == NtxJournalKind::insert) return item_for(r.recno);
        Result<std::optional<std::string>> key = view.key_of(r.recno);
        if (!key.ok()) return key.error();
        // The table still holds key_before, so nothing more is done.
        if (key.value() && *key.value() == r.key_before) return {};
        // Otherwise the item under key_before goes, and the record gets one under the key the
        // table holds now.
        Result<bool> removed = remove_locked(r.key_before, r.recno);
        if (!removed.ok()) return removed.error();
        return item_for(r.recno);
    }

    // Right after an operation took the lock: a change it undid is followed at once by the
    // record's own item, journaled as the undone change was.
    Status start(NtxPager::Operation& op) {
        // A failed operation status is returned before anything is taken from the pager.
        if (!op.status()) return op.status();
        std::optional<NtxJournalRecord> undone = pager->take_undone();
        // Nothing undone: the operation goes on with nothing written.
        if (!undone) return {};
        // The follow-up is described in the journal with the undone change's own kind, record,
        // keys and table count before any page changes.
        pager->describe_change(undone->kind, undone->recno, undone->key_before, undone->key_after,
                               undone->table_count);
        if (Status s = reconcile(*undone); !s) return s;
        // Committed and ended under the caller's operation before the caller's body runs, so the
        // follow-up is committed apart from what the body does.
        if (Status s = op.commit(); !s) return s;
        return pager->end_change();
    }

    // A page walk; a dead station's change found on the way is undone by a write operation
    // first (a read-only file sees the old pages instead).
    template <class Body>
    Status read(Body body) {
        {
            // A read operation runs the body at once when no undo is wanted and nothing undone
            // waits for its follow-up.
            NtxPager::Operation op(*pager, Mode::read);
            if (!op.status()) return op.status();
            if (!op.wants_undo() && !pager->has_undone()) return body();
        }
        {
            // Otherwise the read operation is closed first, and a write operation does the undo
            // and follow-up through start.
            NtxPager::Operation w(*pager, Mode::write);
            if (Status s = start(w); !s) return s;
        }
        // A new read operation runs the body. If an undo is still wanted after the write, the walk
        // is refused as damage.
        NtxPager::Operation op(*pager, Mode::read);
        if (!op.status()) return op.status();
        if (op.wants_undo()) return damaged(0, "an unfinished change could not be undone");
        return body();
    }

    template <class Body>
    Result<bool> write(Body body) {
        // One write operation covers the follow-up, the body and the commit. A body that fails
        // returns before commit.
        NtxPager::Operation op(*pager, Mode::write);
        if (Status s = start(op); !s) return s.error();
        Result<bool> r = body();
        if (!r) return r;
        if (Status s = op.commit(); !s) return s.error();
        return r;
    }
};

NtxIndex::NtxIndex(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
NtxIndex::NtxIndex(NtxIndex&&) noexcept = default;
NtxIndex& NtxIndex::operator=(NtxIndex&&) noexcept = default;
NtxIndex::~NtxIndex() = default;

// Copies the options the pager takes; the table view stays unset until set_table_view.
Result<NtxIndex> NtxIndex::open(const std::string& path, const NtxOpenOptions& options) {
    NtxPager::Options po;
    po.exclusive = options.exclusive;
    po.read_only = options.read_only;
    po.lock_wait = options.lock_wait;
    po.write_hook = options.write_hook;
    auto pager = NtxPager::open(path, po);
    if (!pager) return pager.error();
    auto impl = std::make_unique<Impl>();
    impl->pager = std::move(pager.value());
    return NtxIndex(std::move(impl));
}

const std::string& NtxIndex::path() const {
    return impl_->pager->path();
}
const std::string& NtxIndex::key_text() const {
    return impl_->pager->header().key_text;
}
int NtxIndex::key_size() const {
    return impl_->pager->header().key_size;
}
int NtxIndex::key_decimals() const {
    return impl_->pager->header().key_decimals;
}
bool NtxIndex::unique() const {
    return impl_->pager->header().unique;
}

namespace {

// A bad_request error naming the index path and both sizes, e.g. "key of 8 bytes for key size 10".
TableError wrong_key(const NtxIndex& index, std::string_view key) {
    return TableError{Fault::bad_request, index.path(), -1,
                      "key of " + std::to_string(key.size()) + " bytes for key size " +
                          std::to_string(index.key_size())};
}

}  // namespace

Result<bool> NtxIndex::insert(std::string_view key, std::uint32_t recno) {
    // Keys must be exactly key_size bytes; a wrong size fails before any operation is opened.
    if (key.size() != static_cast<std::size_t>(key_size())) return wrong_key(*this, key);
    return impl_->write([&]() -> Result<bool> {
        // The change is described before the tree is touched, with the key as both the old and the
        // new one.
        impl_->pager->describe_change(NtxJournalKind::insert, recno, key, key);
        return impl_->insert_locked(key, recno);
    });
}

Result<bool> NtxIndex::remove(std::string_view key, std::uint32_t recno) {
    if (key.size() != static_cast<std::size_t>(key_size())) return wrong_key(*this, key);
    return impl_->write([&]() -> Result<bool> {
        impl_->pager->describe_change(NtxJournalKind::remove, recno, key, key);
        return impl_->remove_locked(key, recno);
    });
}

Result<bool> NtxIndex::change_key(std::string_view old_key, std::string_view new_key,
                                  std::uint32_t recno) {
    if (old_key.size() != static_cast<std::size_t>(key_size())) return wrong_key(*this, old_key);
    if (new_key.size() != static_cast<std::size_t>(key_size())) return wrong_key(*this, new_key);
    return impl_->write([&]() -> Result<bool> {
        impl_->pager->describe_change(NtxJournalKind::key_change, recno, old_key, new_key);
        // A missing old item is not an error. remove_locked then returns false, the new key is
        // still inserted, and the result is the insert's.
        auto removed = impl_->remove_locked(old_key, recno);
        if (!removed) return removed;
        return impl_->insert_locked(new_key, recno);
    });
}

Status NtxIndex::seek(std::string_view key, NtxCursor& cursor) {
    // A longer key is cut to key_size. A shorter one seeks as a prefix: "AB" against 4-byte keys
    // finds the first key that starts with "AB" or is above it.
    if (key.size() > static_cast<std::size_t>(key_size())) key = key.substr(0, key_size());
    return impl_->read([&]() -> Status {
        // settle swaps this vector with the cursor's path, so repeated seeks trade vectors with
        // the cursor instead of building new ones.
        Path& path = impl_->seek_path;
        path.clear();
        auto on = impl_->locate_prefix(path, key);
        if (!on) return on.error();
        cursor.bof_ = false;
        if (Status s = impl_->settle(cursor, path, on.value()); !s) return s;
        // found_ is set only when the item reached starts with the searched bytes. Otherwise the
        // cursor stands on the next greater key or at the end.
        cursor.found_ = on.value() && compare_keys(cursor.key_, key, key.size()) == 0;
        return {};
    });
}

Status NtxIndex::seek_item(std::string_view key, std::uint32_t recno, NtxCursor& cursor) {
    if (key.size() != static_cast<std::size_t>(key_size())) return wrong_key(*this, key);
    return impl_->read([&]() -> Status {
        Path path;
        auto on = impl_->locate_item(path, key, recno);
        if (!on) return on.error();
        cursor.bof_ = false;
        if (Status s = impl_->settle(cursor, path, on.value()); !s) return s;
        // found_ needs the full key and the record number. Otherwise the cursor stands on the next
        // item in (key, recno) order or at the end.
        cursor.found_ = on.value() && cursor.key_ == key && cursor.recno_ == recno;
        return {};
    });
}

Status NtxIndex::first(NtxCursor& cursor) {
    // Runs under read, so a change left undone is followed up before the walk.
    return impl_->read([&] { return impl_->edge(cursor, false); });
}

Status NtxIndex::last(NtxCursor& cursor) {
    return impl_->read([&] { return impl_->edge(cursor, true); });
}

Status NtxIndex::next(NtxCursor& cursor) {
    // move decides from the cursor's state. A cursor whose key length differs from this index's
    // key size starts afresh.
    return impl_->read([&] { return impl_->move(cursor, true); });
}

Status NtxIndex::prev(NtxCursor& cursor) {
    return impl_->read([&] { return impl_->move(cursor, false); });
}

Status NtxIndex::flush() {
    // Goes straight to the pager, without opening an Operation.
    return impl_->pager->sync();
}

void NtxIndex::set_table_view(NtxTableView view) {
    // The journal is kept live exactly when key_of is set, the callback reconcile needs to follow
    // up an undone change.
    impl_->pager->keep_journal_live(static_cast<bool>(view.key_of));
    impl_->view = std::move(view);
}

Status NtxIndex::hold(std::optional<std::uint32_t> append_after) {
    NtxPager& pager = *impl_->pager;
    // The pager's hold comes first. A write operation then follows up any undone change, and that
    // operation closes before the optional append is journaled.
    if (Status s = pager.hold(); !s) return s;
    Status s;
    {
        NtxPager::Operation op(pager, Mode::write);
        s = impl_->start(op);
    }
    if (s && append_after) s = pager.journal_append(*append_after);
    // On any failure the hold is released again. The release's own status is dropped, so the first
    // error is the one returned.
    if (!s) (void)pager.release();
    return s;
}

Status NtxIndex::release() {
    return impl_->pager->release();
}

}  // namespace vq5::table
