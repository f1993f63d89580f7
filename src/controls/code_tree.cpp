/*
 * Builds a flat list of tree nodes from the rows of a code table. The constructor settles which
 * fields give the key and the parent, sort brings parents forward, and nodes links each row to a
 * node already in the list. Links are positions in that list, so it must not be reordered
 * afterwards.
 */
#include "controls/code_tree.h"

#include <algorithm>
#include <unordered_map>

#include "platform/db/session.h"

namespace virmo::controls {
namespace {

constexpr std::string_view root_key = "0_";

/// Without its "_" a code sorts before the codes that extend it, in any collation.
std::string_view code_of(std::string_view key) {
    if (key.ends_with('_')) key.remove_suffix(1);
    return key;
}

}  // namespace

CodeTree::CodeTree(const db::Cursor& table, std::string key_field, std::string parent_field,
                   std::string_view tag_field)
    : key_field_(std::move(key_field)), parent_field_(std::move(parent_field)) {
    // "key" is a reserved word of the server.
    if (table.kind() == db::CursorKind::server && !text::contains(key_field_, "_")) key_field_ += '_';
    if (!table.has(key_field_, Type::text) && !tag_field.empty()) key_field_ = tag_field;
    // An empty name makes parent_of answer "0_" for every row, so all nodes become roots.
    if (!table.has(parent_field_, Type::text)) parent_field_.clear();
}

std::string CodeTree::key_of(const db::Row& row) const {
    const Value key = row.value(key_field_);
    if (key.is_null() || key.is_empty()) return {};
    // Removing a "_" before adding one gives "21" and "21_" the same key, "21_".
    return fmt::format("{}_", code_of(text::trim(Formats().to_text(key))));
}

std::string CodeTree::parent_of(const db::Row& row) const {
    return parent_field_.empty() ? std::string(root_key) : row.trimmed(parent_field_);
}

void CodeTree::sort(std::vector<db::Row>& rows, Collation collation) const {
    // Ordered by parent first: 1 under 0, 11 under 1, 112 under 11. A parent comes before its
    // children if its own parent's code sorts before its code, as it does when codes extend their
    // parent's. Rows with equal places keep their order, so nodes still keeps the first of them.
    std::multimap<std::pair<std::string, std::string>, db::Row> ordered;
    for (db::Row& row : rows) {
        std::pair place(sort_key(code_of(parent_of(row)), collation),
                        sort_key(code_of(key_of(row)), collation));
        ordered.emplace(std::move(place), std::move(row));
    }
    rows.clear();
    for (auto& entry : ordered) rows.push_back(std::move(entry.second));
}

std::vector<CodeTree::Node> CodeTree::nodes(const db::Cursor& table, bool sorted) const {
    std::vector<db::Row> rows = table.collect();
    if (sorted && !parent_field_.empty()) sort(rows, table.session().environment().formats.collation);

    std::vector<Node> nodes;
    std::unordered_map<std::string, std::size_t> positions;
    for (db::Row& row : rows) {
        Node node{key_of(row), {}, std::move(row)};
        if (const std::string parent = parent_of(node.row); !parent.starts_with(root_key)) {
            const auto found = positions.find(parent);
            // The row's own children then find no parent either, so the whole branch is left out.
            if (found == positions.end()) continue;
            node.parent = found->second;
        }
        // The position is recorded just before the node is added at it; a key that is taken keeps
        // its first node.
        if (!node.key.empty() && positions.emplace(node.key, nodes.size()).second)
            nodes.push_back(std::move(node));
    }
    return nodes;
}

}  // namespace virmo::controls
