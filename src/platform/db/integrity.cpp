#include "platform/db/integrity.h"

#include <algorithm>

#include "platform/db/session.h"

namespace virmo::db {
namespace {

constexpr std::size_t on_key_change = 0, on_delete = 1, on_child_write = 2;

std::string key_of(const Cursor& table, const std::string& tag_name) {
    for (const Tag& tag : table.tags()) {
        if (text::equal_ignoring_case(tag.name, tag_name)) return tag.expression;
    }
    fail(Errc::unknown_tag, "{} has no tag {}", table.path(), tag_name);
}

}  // namespace

struct Integrity::Link {
    Relation relation;
    /// Of the cursor's own table.
    bool is_child;
    std::unique_ptr<RowExpression> own_key;
    std::unique_ptr<Cursor> other;
    std::string other_key;

    Where related_to(const Row& row) const {
        return where(other_key, own_key->value(row)) && without_deleted();
    }
    [[noreturn]] void refuse() const {
        fail(Errc::trigger_failed, "The change would break the relation of {} to {}", relation.child_table,
             relation.parent_table);
    }
};

Integrity::Integrity(Cursor& cursor) : cursor_(cursor) {
    std::string name;
    for (Relation& relation : cursor.container()->relations()) {
        relation.rules = text::pad_right(text::upper(relation.rules), 3, 'I');
        if (relation.rules.find_first_of("CR") == std::string::npos) continue;
        if (name.empty()) name = cursor.name_in_container();
        if (relation.child_table == name && relation.rules[on_child_write] == 'R')
            links_.push_back({relation, true});
        if (relation.parent_table == name) links_.push_back({relation, false});
    }
}

Integrity::~Integrity() = default;

bool Integrity::cascades() const {
    return std::ranges::any_of(
        links_, [](const Link& link) { return !link.is_child && text::contains(link.relation.rules, "C"); });
}

void Integrity::open(Link& link) {
    if (link.own_key) return;
    const Relation& relation = link.relation;
    const auto other =
        cursor_.container()->table(link.is_child ? relation.parent_table : relation.child_table);
    if (!other) link.refuse();
    link.other = cursor_.session().open_private(other->path);
    link.other_key = key_of(*link.other, link.is_child ? relation.parent_tag : relation.child_tag);
    link.own_key = std::make_unique<RowExpression>(
        cursor_.session(), key_of(cursor_, link.is_child ? relation.child_tag : relation.parent_tag));
}

char Integrity::rule_for_children(Link& link, const Row& before, const Row& after) {
    if (link.is_child || before.deleted()) return 'I';
    open(link);
    if (after.deleted()) return link.relation.rules[on_delete];
    return link.own_key->value(before) != link.own_key->value(after) ? link.relation.rules[on_key_change]
                                                                     : 'I';
}

void Integrity::check(const Row* before, const Row& after) {
    for (Link& link : links_) {
        if (before != nullptr && rule_for_children(link, *before, after) == 'R' &&
            link.other->first(link.related_to(*before))) {
            link.refuse();
        }
        if (!link.is_child || after.deleted()) continue;
        open(link);
        const Value key = link.own_key->value(after);
        const bool refers_anew =
            before == nullptr || before->deleted() || link.own_key->value(*before) != key;
        if (refers_anew && !key.is_null() && !key.is_empty() && !link.other->first(link.related_to(after)))
            link.refuse();
    }
}

void Integrity::cascade(const Row& before, const Row& after) {
    for (Link& link : links_) {
        if (rule_for_children(link, before, after) != 'C') continue;
        if (after.deleted()) {
            link.other->erase_all(link.related_to(before));
        } else if (link.other->has(link.other_key)) {
            link.other->set_all({{link.other_key, link.own_key->value(after)}}, link.related_to(before));
        } else if (link.other->first(link.related_to(before))) {
            // A key that is an expression cannot be assigned.
            link.refuse();
        }
    }
}

}  // namespace virmo::db
