// Relations between work areas: a child area follows every move of its parent by seeking the
// value of the relation's key on the parent's record (the document buffer `dd` keeps the
// stock item `as` of its current line this way).
#include "platform/table/work_areas.h"

namespace vq5::table {

Status Area::add_relation(std::string_view child_alias, std::string_view key_text) {
    table();
    const std::optional<int> child = owner_->find(child_alias);
    if (!child) return refusal("no work area has the alias " + std::string(child_alias));
    if (*child == number_ || owner_->area(*child).leads_to(number_)) {
        return refusal("a relation from " + alias_ + " into " + std::string(child_alias) +
                       " would lead back to " + alias_);
    }
    KeyExprResult key = KeyExpr::compile(key_text, *record_);
    if (!key.ok()) return refusal("relation key: " + key.error().message());
    if (owner_->area(*child).order() == 0 && key->type() != KeyExpr::Type::number) {
        return refusal("the relation into " + std::string(child_alias) +
                       " seeks a key, but that area has no controlling index");
    }
    relations_.push_back(Relation{*child, std::move(key.value())});
    return follow_relations();
}

bool Area::leads_to(int number) const {
    for (const Relation& r : relations_) {
        if (r.child == number || owner_->area(r.child).leads_to(number)) return true;
    }
    return false;
}

Status Area::follow_relations() {
    Status result;
    for (const Relation& r : relations_) {
        Area& child = owner_->area(r.child);
        if (!child.in_use()) continue;
        Status s;
        if (table_->at_end()) {
            // The parent's phantom record has no child: the child's phantom one.
            child.found_ = false;
            child.bof_ = false;
            s = child.moved(child.land_on_end(child.orders_.controlling()));
        } else {
            const vq5::Value v = r.key.evaluate(*record_);
            if (child.orders_.controlling() != nullptr) {
                s = child.seek(v);
            } else if (v.is_number()) {
                const double n = v.as_number();
                s = child.go_to(n >= 1 && n <= 4294967295.0 ? static_cast<std::uint32_t>(n) : 0);
            } else {
                s = child.refusal("the relation from " + alias_ +
                                  " seeks a key, but this area has no controlling index");
            }
        }
        if (result.ok() && !s.ok()) result = s;
    }
    return result;
}

}  // namespace vq5::table
